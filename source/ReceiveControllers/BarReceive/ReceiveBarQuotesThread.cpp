/*
 * Delivers the candles of one bar task to the client from the newest to the oldest. execute()
 * makes a plan under the cache's read lock, lets the client's loader serve its part, and fills in
 * older candles from stored slices if more are wanted. Both stages feed one notifier, which keeps
 * the order, drops repeats and decides when the series is complete. A cancel can stop either
 * stage, and execute() reports the outcome at its end.
 */
#include "ReceiveControllers/BarReceive/ReceiveBarQuotesThread.h"

#include "BarBuilding/DateFilters.h"
#include "BarBuilding/MinCountConditions.h"
#include "BarBuilding/ReverseBarBuilder.h"
#include "ReceiveControllers/BarReceive/ReceiveBarQuotesStream.h"

namespace ortivel {

/// The end of both chains: it hands each candle to the client, and then to the condition.
class ReceiveBarQuotesNotifier final : public ILocalBarQuotesReceiver
{
public:
    ReceiveBarQuotesNotifier(const ReceiveCallbackLoggedDecorator& client,
                             std::unique_ptr<IMinCountCondition> condition, const TaskRun& run)
        : client_(client), condition_(std::move(condition)), run_(run)
    {}

    // Returns false to stop the feed. A candle that is not older than the last one is skipped with
    // true, so the feed goes on: of 10:02, 10:01, 10:01 and 10:00, the second 10:01 is dropped.
    bool onBar(const Bar& candle) override
    {
        if (!wantsMore())
            return false;

        // A loader's candles may get here without passing a builder, and a loader may repeat itself.
        if (!(candle.date < oldestDate_))
            return true;
        oldestDate_ = candle.date;
        newestDate_ = std::max(newestDate_, candle.date);

        client_.onBar(candle);
        // Asked after the delivery, so the candle that meets the condition still reaches the
        // client. The client may also cancel inside its onBar, which is why wantsMore() is asked
        // again.
        satisfied_ = !condition_->onBar(candle);
        return wantsMore();
    }

    bool wantsMore() const { return !run_.isCanceled() && !satisfied_; }

    /// The date of the first candle delivered, or 0.
    double getNewestDate() const { return newestDate_; }

private:
    const ReceiveCallbackLoggedDecorator& client_;
    const std::unique_ptr<IMinCountCondition> condition_;
    const TaskRun& run_;
    // A condition may be met before the first candle, and then nothing is delivered. It reads
    // condition_, which must stay declared above it.
    bool satisfied_ = condition_->isSatisfied();
    double oldestDate_ = kEndOfTime;
    double newestDate_ = 0.0;
};

namespace {

// The date range is tested first, so it wins even when the plan gives a start. That start is the
// plan's and not the query's.
std::unique_ptr<IMinCountCondition> createCondition(const BarQuery& query, double start)
{
    if (query.isDateRange())
        return std::make_unique<MinCountEmptyCondition>();
    if (isGiven(start))
        return std::make_unique<MinCountDateCondition>(query.count, start);
    return std::make_unique<MinCountCondition>(query.getEffectiveCount());
}

} // namespace

ReceiveBarQuotesThread::ReceiveBarQuotesThread(ReceiveBarQuotesTask& task, ReceiveModes modes,
                                               const ReceiveServices& services)
    : TypedTaskRun(task, services.logger, OwnCancel::ReportedAtOnce), services_(services), modes_(modes),
      period_(requireBarPeriod(task.query().timeframe)), client_(task, callback(), services.logger),
      loader_(services.loader ? makeRef<SyncQuotesLoaderWrapper>(*services.loader, kLoaderTimeout, observer())
                              : nullptr)
{}

void ReceiveBarQuotesThread::execute()
{
    // Unless only the loader is used, this also takes the read lock, which is kept in a member
    // through both stages so that the planned slices stay readable.
    const ReceivePlan plan = createPlan();
    ReceiveBarQuotesNotifier notifier(client_, createCondition(task().query(), plan.start), *this);

    const Progress progress =
        plan.loader ? runExternalLoaderStage(*plan.loader, notifier) : Progress::WantsOlderCandles;
    // The notifier carries its state over: if the loader gave 40 of 100 wanted candles, the cache
    // adds up to 60, each older than the last one delivered.
    if (progress == Progress::WantsOlderCandles)
        runLocalStage(plan, notifier);
    // isCanceled() is asked as well, since runLocalStage() does not tell why it stopped, and a
    // cancel can also make the loader stage return Complete.
    end(progress == Progress::Canceled || isCanceled() ? Outcome::Canceled : Outcome::Completed);
}

// Wakes a run that waits in loadAndWait(). The local stage needs no call, as it checks for a
// cancel between slices and at each candle.
void ReceiveBarQuotesThread::onInterrupt()
{
    if (loader_)
        loader_->cancel();
}

ReceivePlan ReceiveBarQuotesThread::createPlan()
{
    auto busy = makeBusyBudget();
    BarQuery query = task().query();
    if (!modes_.externalLoaderOnly) {
        cacheLock_ = requireReadLock(services_.lock, &cancellation());
        query.priceStream =
            resolvePriceStream(services_.catalog.getInstrumentCatalog(), query.instrument, query.priceStream, &busy);
    }

    try {
        return planReceive(services_, query, period_, modes_, busy);
    } catch (const StoredDataLost&) {
        // One repair is tried. If the second plan finds data lost too, the exception leaves this
        // method and fails the run.
        services_.repair.repair(cacheLock_, query.instrument, query.priceStream, getBaseTimeframe(period_.unit), busy);
        return planReceive(services_, query, period_, modes_, busy);
    }
}

ReceiveBarQuotesThread::Progress ReceiveBarQuotesThread::runExternalLoaderStage(const ReceivePlan::LoaderStage& stage,
                                                                                ReceiveBarQuotesNotifier& notifier)
{
    const LoadRange& range = stage.range;
    RangeBarFilter filter =
        isGiven(range.to) ? RangeBarFilter(range.from, range.to, notifier) : StartDateFilter(range.from, notifier);
    // Built only on demand; otherwise the loader's candles go straight to the filter.
    std::optional<ReverseBarBuilder> builder;
    if (stage.needsBuilder)
        builder.emplace(filter, period_, modes_.weekend, range.to, services_.offsets);

    const auto loaded =
        loader_->loadAndWait(range, stage.form, builder ? static_cast<ILocalBarQuotesReceiver&>(*builder) : filter);
    if (!loaded)
        return Progress::Canceled;
    lastMinute_ = *loaded;
    // Flushed before wantsMore() is asked, because the candle the builder still holds may be the
    // one that meets the condition.
    if (builder)
        builder->flush();
    return notifier.wantsMore() ? Progress::WantsOlderCandles : Progress::Complete;
}

void ReceiveBarQuotesThread::runLocalStage(const ReceivePlan& plan, ReceiveBarQuotesNotifier& notifier)
{
    // An open range ends with its newest candle, wherever that came from.
    const double end = isGiven(plan.end) ? plan.end : notifier.getNewestDate();
    // One builder serves all the stages below, so a candle whose bars lie in two of them is still
    // built whole, while the filter is made anew for each stage's range.
    ReverseBarBuilder builder(notifier, period_, modes_.weekend, end, services_.offsets);
    const ReceiveBarQuotesStream stream(services_.storage.getQuotesLocalStorage(), modes_.openPrice, cancellation());

    for (const ReceivePlan::StoredStage& stage : plan.stored) {
        RangeBarFilter filter(stage.from, stage.to, builder);
        if (!stream.receive(*stage.slices, filter))
            return;
    }
    // Reached only when the slices ran out. After an early stop the candle in the making is left
    // undelivered, as it may lack its older bars.
    builder.flush();
}

} // namespace ortivel
