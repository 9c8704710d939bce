/*
 * Finds out which slices a date range lacks and runs the tasks that download them. collectSlices()
 * compares catalog and storage under the cache's read lock and derives a status, the missing
 * slices and a size estimate. createTask() freezes those slices in a task, which prepareQuotes()
 * later wraps in a context and starts, on the pool or on the calling thread. The running contexts
 * are kept in `tasks_`, through which they are cancelled one by one or all together on
 * destruction.
 */
#include "Prepare/DateRange/StandartPrepareQuotesController.h"

#include "Prepare/DateRange/StandartPrepareContext.h"
#include "Prepare/PrepareEnumerateController.h"

namespace ortivel {

namespace {

/// What getMinCount() answers for a date range.
constexpr int kNoMinCount = -1;

// Sums in 64 bits and caps the result at the largest int: three slices of 1,000,000,000 bytes make
// 3,000,000,000, which is returned as 2,147,483,647.
int estimateDownload(const ServerCatalogItemList& slices)
{
    std::int64_t bytes = 0;
    for (const ServerCatalogItem& item : slices)
        bytes += item.slice->sliceClass.getEstimatedSliceSize();
    return static_cast<int>(std::min<std::int64_t>(bytes, std::numeric_limits<int>::max()));
}

} // namespace

StandartPrepareQuotesController::StandartPrepareQuotesController(const PrepareServices& services, TaskPool& pool)
    : services_(services), pool_(pool)
{
    services_.logger.writeLifecycle("StandartPrepareQuotesController created");
}

StandartPrepareQuotesController::~StandartPrepareQuotesController()
{
    // Comes first, while this object's members and the services are all still there for the
    // running tasks.
    tasks_.cancelAll();
    services_.logger.writeLifecycle("StandartPrepareQuotesController destructed");
}

Ref<StandartPrepareQuotesTask> StandartPrepareQuotesController::createTask(BarQuery query,
                                                                           IPrepareQuotesCallback* callback)
{
    requireBarPeriod(query.timeframe);
    // Works on a copy of the query, so the price stream that collectSlices() resolves shows in the
    // slices but not in the task's query, which keeps the stream as it was given. Errors in the
    // dates surface here, before the callback is checked.
    ServerCatalogItemList slices = collectSlices(query).slices;
    if (!callback)
        throw OrtivelException(formatNullOrEmptyParameter());
    // Overwrites whatever count the caller passed.
    query.count = kNoMinCount;
    return makeRef<StandartPrepareQuotesTask>(std::move(query), callback, std::move(slices));
}

StandartPrepareQuotesController::MissingSlices StandartPrepareQuotesController::collectSlices(BarQuery query)
{
    const GlobalLockGuard cacheLock = requireReadLock(services_.lock);
    requireStartBeforeEnd(query.startDate, query.endDate);
    const Period period = requirePeriod(query.timeframe);
    // Ticks get the defaults of MissingSlices: OutOfCatalogRange, no slices and no estimate.
    if (period.isTicks())
        return {};

    OperationTimeoutController busy;
    query.priceStream =
        resolvePriceStream(services_.catalog.getInstrumentCatalog(), query.instrument, query.priceStream, &busy);
    PrepareEnumerateController slices(services_, query, period, busy);
    slices.addBaseSlices(query.startDate, *slices.getLastSlice());
    const bool hasLongPeriodSlice = appendLongPeriodSlices(query, slices) > 0;
    touchSlices(services_.lifetime, slices.current(), busy);

    // Nothing is missing. Either the range has current slices and is ready, or no slice was found
    // for it at all.
    if (slices.missing().empty())
        return {.status = slices.current().empty() ? OutOfCatalogRange : QuotesPrepared, .slices = {}};
    // Something is missing. With three missing slices, none current and no long-period slice the
    // status is NoQuotes; one current slice or one added long-period slice makes it
    // QuotesPrepareRequired. The missing slices are returned in both cases.
    return {.status = slices.current().empty() && !hasLongPeriodSlice ? NoQuotes : QuotesPrepareRequired,
            .slices = slices.missing(),
            .downloadEstimate = estimateDownload(slices.missing())};
}

int StandartPrepareQuotesController::appendLongPeriodSlices(const BarQuery& query, PrepareEnumerateController& slices)
{
    services_.logger.write(
        LogLevel::Call,
        "StandartPrepareQuotesController::appendLongPeriodSlices (instrument=%s priceStream=%s startDateTask=%.5f endDateTask=%.5f",
        query.instrument, query.priceStream, query.startDate, query.endDate);
    const int rows = slices.addLongPeriodSlice();
    services_.logger.write(LogLevel::Call, "StandartPrepareQuotesController::appendLongPeriodSlices() return %d", rows);
    return rows;
}

void StandartPrepareQuotesController::prepareQuotes(StandartPrepareQuotesTask& task)
{
    LoggerDecorator& logger = services_.logger;
    logger.write(LogLevel::Call, "StandartPrepareQuotesController::prepareQuotes (task=%08X)", &task);
    try {
        const auto context = makeRef<StandartPrepareContext>(task, services_);
        // Without slices execute() has nothing to download and only finishes the task, so it needs
        // no pool thread.
        if (task.slices().empty())
            tasks_.startHere(context);
        else
            tasks_.start(context, pool_.launcher());
    } catch (const std::exception& failure) {
        logger.write(LogLevel::Failure, "StandartPrepareQuotesController::prepareQuotes() error=%s", failure.what());
        logger.write(LogLevel::Call, "StandartPrepareQuotesController::prepareQuotes() return false");
        throw;
    }
    logger.write(LogLevel::Call, "StandartPrepareQuotesController::prepareQuotes() return true");
}

void StandartPrepareQuotesController::cancelPrepareQuotes(const StandartPrepareQuotesTask& task)
{
    services_.logger.write(LogLevel::Call, "StandartPrepareQuotesController::cancelPrepareQuotes (task=%08X)", &task);
    tasks_.cancel(task);
}

} // namespace ortivel
