#include "ReceiveControllers/BarReceive/ReceivePlan.h"

#include "BarBuilding/LongPeriodQuotes.h"
#include "QuotesCatalog/CatalogFreshness.h"

#include <limits>

namespace ortivel {

namespace {

/// The most bars of the loader's timeframe that the query's candles can take. With fewer, a loader that honours the
/// count would stop in the middle of a candle.
std::int64_t countLoaderBars(std::int64_t candles, Period period, Period loaded, bool mergesWeekends)
{
    constexpr std::int64_t kLongestMonthSeconds = 31 * kSecondsPerDay;
    constexpr std::int64_t kWeekendSeconds = 2 * kSecondsPerDay;
    constexpr std::int64_t kTradingWeekSeconds = 5 * kSecondsPerDay;
    const auto longest = [&](Period of) {
        return of.count * (of.unit == CandlePeriod::M ? kLongestMonthSeconds : getPeriodUnitSeconds(of.unit));
    };

    std::int64_t seconds = candles * longest(period);
    if (mergesWeekends)
        seconds += (seconds / kTradingWeekSeconds + 2) * kWeekendSeconds;
    return seconds / longest(loaded);
}

class Planner
{
public:
    Planner(const ReceiveServices& services, const BarQuery& query, Period period, ReceiveModes modes,
            IOperationTimeoutController& busy)
        : services_(services), query_(query), period_(period), modes_(modes), busy_(busy),
          baseClass_(services.sliceClasses.requireSliceClass(getBaseTimeframe(period.unit))),
          start_(std::max(candleStart(query.startDate), 0.0)), end_(candleEnd(query.endDate))
    {}

    ReceivePlan createPlan()
    {
        ReceivePlan plan{.start = start_, .end = end_, .loader = {}, .stored = {}};
        if (modes_.externalLoaderOnly) {
            plan.loader = createExternalLoaderStage(0.0);
            return plan;
        }

        hasLongPeriod_ = hasLongPeriodQuotes(query_, period_, services_.catalog.getInstrumentCatalog(),
                                             services_.offsets, &switchDate_, &busy_);
        const double latest = findLatestStoredQuote();
        const double now = toServerTime(services_.clock.getCurrentTime());
        const double weekStart =
            CandlePeriod::getWeekStart(now, services_.offsets.dayHours, services_.offsets.weekDays);

        // The archive's present slice is still growing, so near the present its newest candle is not trusted.
        double seam = candleEnd(latest);
        if (isInCurrentSlice(now)) {
            if (switchDate_ > weekStart)
                switchDate_ = candleStart(weekStart);
            seam = candleStart(std::min(latest, weekStart));
            if (!isGiven(end_) || end_ > seam) {
                seam = keepWeekendWithItsMonday(seam);
                if (services_.loader)
                    plan.loader = createExternalLoaderStage(seam);
            }
        } else if (endsAfterStoredHistory(latest)) {
            // An archive that lags has not finished this past slice yet, so its newest candle may lack bars too.
            seam = keepWeekendWithItsMonday(candleStart(latest));
            plan.loader = createExternalLoaderStage(seam);
        }
        if (seam > start_)
            plan.stored = createStreams(seam, plan.loader.has_value());
        return plan;
    }

private:
    double candleStart(double date) const { return getCandleStart(date, period_, services_.offsets); }
    double candleEnd(double date) const { return getCandleEnd(date, period_, services_.offsets); }
    double upToEnd(double date) const { return isGiven(end_) ? std::min(date, end_) : date; }
    bool mergesWeekends() const { return period_.isMergeable() && modes_.weekend == WeekendCandleMergeToNextWeek; }

    SlicePtr baseSliceAt(double date) const
    {
        return baseClass_.createSlice(query_.instrument, query_.priceStream, date);
    }

    const ISliceClass& longPeriodClass() const
    {
        return services_.sliceClasses.requireSliceClass(getLongPeriodTimeframe(period_.unit));
    }

    /// 0 when nothing is stored.
    double findLatestStoredQuote()
    try {
        IQuotesLocalStorage& storage = services_.storage.getQuotesLocalStorage();
        if (const SlicePtr newest = services_.catalog.getQuotesCatalog().getLastLoadedSlice(
                query_.instrument, query_.priceStream, baseClass_.getName(), &busy_)) {
            if (const std::optional<double> latest = storage.getLastQuoteDate(newest)) {
                newestStoredSlice_ = newest;
                return *latest;
            }
            throw StoredDataLost(OrtivelException(formatNoLatestQuoteDate()));
        }
        if (!hasLongPeriod_)
            return 0.0;
        return storage
            .getLastQuoteDate(Slice::create(longPeriodClass(), query_.instrument, query_.priceStream, kWholeHistory))
            .value_or(0.0);
    } catch (const OrtivelException& failure) {
        if (failure.getCode() == ErrorCode::CacheCorrupted)
            throw StoredDataLost(failure);
        throw;
    }

    /// Whether the range reaches into this week, for minutes, or this year.
    bool isInCurrentSlice(double now) const
    {
        return !isGiven(end_) || end_ > baseClass_.getSliceDates(*baseSliceAt(now)).value_or(SliceDates{}).from;
    }

    /// Whether a range that ends before the present slice reaches past the start of the newest stored quote's candle,
    /// where the archive has nothing newer, with a loader that serves the period. Otherwise what is stored stands.
    bool endsAfterStoredHistory(double latest) const
    {
        if (!services_.loader || !newestStoredSlice_ || !isGiven(end_) || !(end_ > candleStart(latest)) ||
            !services_.loaderTimeframes.findLoaderTimeframe(period_))
            return false;
        const SlicePtr published = services_.catalog.getQuotesCatalog().getLastSlice(
            query_.instrument, query_.priceStream, baseClass_.getName(), &busy_);
        return published && *published == *newestStoredSlice_;
    }

    /// A weekend that is merged belongs to the candle after it, so it must not make that candle on its own.
    double keepWeekendWithItsMonday(double seam) const
    {
        double gapStart = 0.0;
        const bool splitsWeekend = mergesWeekends() && isGiven(seam) &&
                                   CandlePeriod::isNonTrading(seam - kOneSecond, services_.offsets.dayHours, gapStart);
        return splitsWeekend ? roundToSecond(gapStart) : seam;
    }

    ReceivePlan::LoaderStage createExternalLoaderStage(double seam) const
    {
        const LoaderTimeframeTable::Entry* const served = services_.loaderTimeframes.findLoaderTimeframe(period_);
        if (!served && !mergesWeekends())
            throw OrtivelException(formatInvalidTimeframe(query_.timeframe), ErrorCode::InvalidArgument);
        const Period loaded = served ? served->period : period_;
        const bool needsBuilder = loaded != period_ || mergesWeekends();

        int count = query_.count;
        if (!query_.isDateRange()) {
            // One more for the bar at the end itself, which some loaders include.
            const std::int64_t bars = countLoaderBars(query_.getEffectiveCount(), period_, loaded, mergesWeekends()) +
                                      (isGiven(end_) ? 1 : 0);
            count = static_cast<int>(std::min<std::int64_t>(bars, std::numeric_limits<int>::max()));
        }
        return {.range = {query_.instrument, std::max(seam, start_), end_, count},
                .form = {.timeframe = served && needsBuilder ? served->timeframeName : query_.timeframe,
                         .includeWeekend = !period_.isMergeable() || modes_.weekend != WeekendCandleHide,
                         .openPriceCandlesMode = modes_.openPrice},
                .needsBuilder = needsBuilder};
    }

    std::vector<ReceivePlan::StoredStage> createStreams(double seam, bool loaderTakesOver) const
    {
        const double localEnd = upToEnd(seam) - kOneSecond;
        const bool switches = hasLongPeriod_ && isGiven(switchDate_);
        const double baseStart = switches ? std::max(switchDate_, start_) : start_;

        std::vector<ReceivePlan::StoredStage> stages;
        stages.push_back(
            {baseClass_.createBackIterator(*findFirstSlice(baseStart), *baseSliceAt(localEnd)), baseStart, localEnd});

        const double longEnd =
            switches ? upToEnd(loaderTakesOver ? std::min(baseStart, seam) : baseStart) - kOneSecond : localEnd;
        if (hasLongPeriod_ && longEnd > start_)
            stages.push_back(
                {longPeriodClass().createReverseIterator(query_.instrument, query_.priceStream, start_, end_), start_,
                 longEnd});
        return stages;
    }

    SlicePtr findFirstSlice(double from) const
    {
        try {
            if (!isGiven(from))
                return services_.catalog.getQuotesCatalog().getFirstSlice(query_.instrument, query_.priceStream,
                                                                          baseClass_.getName(), &busy_);
        } catch (const OrtivelException&) {
            // The catalog only spares us looking for files that cannot exist.
        }
        return baseSliceAt(from);
    }

    const ReceiveServices& services_;
    const BarQuery& query_;
    const Period period_;
    const ReceiveModes modes_;
    IOperationTimeoutController& busy_;
    const ISliceClass& baseClass_;
    const double start_;
    const double end_;
    bool hasLongPeriod_ = false;
    /// The newest base slice with quotes in the cache, if any.
    SlicePtr newestStoredSlice_;
    double switchDate_ = 0.0;
};

} // namespace

ReceivePlan planReceive(const ReceiveServices& services, const BarQuery& query, Period period, ReceiveModes modes,
                        IOperationTimeoutController& busy)
{
    return Planner(services, query, period, modes, busy).createPlan();
}

} // namespace ortivel
