/*
 * Answers the client's questions about the catalog, the stored quotes and the storage limit. Most
 * of them follow one path: a lambda checks the arguments, takes the cache lock and asks a
 * component, while publicCall() runs it and turns an exception into an empty result, which becomes
 * false, 0 or NoQuotes. The client can tell such an answer from a real one only by the error
 * object. The lock guards live inside the lambdas, so the lock is free again before the result is
 * logged. Init() must have succeeded, since nothing here checks for missing components.
 */
#include "Facade/Ortivel2.h"

#include "Common/Calendar/Calendar.h"
#include "QuotesCatalog/Instruments/BaseTimeframes.h"
#include "QuotesCatalog/Instruments/LatestQuoteDateModifier.h"

namespace ortivel {

namespace {

/// The period of a query, which reports a bad one as a general error.
Period requireQueryPeriod(const std::string& timeframe)
{
    if (const std::optional<Period> period = parseValidPeriod(timeframe.c_str()))
        return *period;
    throw Refusal(formatInvalidTimeframe(timeframe));
}

/// A date in the first slice of the year, and one in its last.
SliceDates getYearRange(int year, CandlePeriod::Unit unit)
{
    // The conversion serves only as a test of the year, and its result is not used.
    if (!systemTimeToVariantTime({.year = year}))
        throw Refusal(formatInvalidYear(year));
    // For this unit the dates are week starts. In a year of 53 weeks the range runs from the start
    // of week 1 to the start of week 53; the last week needs no end date, as any date in a slice
    // stands for it.
    if (unit == CandlePeriod::m)
        return {getWeekStartDate(1, year), getWeekStartDate(getWeeksInYear(year), year)};
    return {getDate(year, 1, 1), getDate(year, 12, 31)};
}

} // namespace

bool Ortivel2::areInstrumentsUpdated(IError** error)
{
    clearError(error);
    logger_.write(LogLevel::Call, "Ortivel2::areInstrumentsUpdated() this=%08X", this);
    const auto ask = [&] {
        // Held until the lambda returns, so the updater's whole check runs under one lock.
        const GlobalLockGuard cacheLock = lockForQuery(*components_->lock);
        OperationTimeoutController busy;
        return components_->instrumentUpdater.areInstrumentsUpdated(&busy, /*graceAfterUpdate=*/true);
    };
    // A refusal or an exception counts as not updated, and `error` tells the client which answer
    // it got.
    const bool updated = publicCall(error, line("Ortivel2::areInstrumentsUpdated() this=%08X error=%s", this),
                                    line("Ortivel2::areInstrumentsUpdated() this=%08X exception=%s", this), ask)
                             .value_or(false);
    logger_.write(LogLevel::Call, "Ortivel2::areInstrumentsUpdated() this=%08X return %s", this, toText(updated));
    return updated;
}

bool Ortivel2::isQuotesCatalogUpdated(const char* instrument, const char* priceStream, const char* timeframe,
                                      IError** error)
{
    return isQuotesCatalogFresh("Ortivel2::isQuotesCatalogUpdated", instrument, priceStream, timeframe,
                                /*graceAfterUpdate=*/true, error);
}

bool Ortivel2::isQuotesCatalogExpired(const char* instrument, const char* priceStream, const char* timeframe,
                                      IError** error)
{
    // The negation also turns the false of a failed query into true: a catalog that cannot be
    // checked is reported as expired.
    return !isQuotesCatalogFresh("Ortivel2::isQuotesCatalogExpired", instrument, priceStream, timeframe,
                                 /*graceAfterUpdate=*/false, error);
}

bool Ortivel2::isQuotesCatalogFresh(const char* operation, const char* instrument, const char* priceStream,
                                    const char* timeframe, bool graceAfterUpdate, IError** error)
{
    clearError(error);
    logger_.write(LogLevel::Call, "%s this=%08X (instrument=%s priceStream=%s timeframe=%s)", operation, this,
                  instrument, priceStream, timeframe);
    const auto ask = [&] {
        // The arguments are checked before the lock is taken, so a bad call is refused without
        // waiting for other users of the cache.
        const BarQuery query = requireCatalogQuery(instrument, priceStream, timeframe);
        const GlobalLockGuard cacheLock = lockForQuery(*components_->lock);
        OperationTimeoutController busy;
        // An outdated instrument list makes the answer false for any catalog. It has to be checked
        // first, because the price stream is looked up in that list next.
        if (!components_->instrumentUpdater.areInstrumentsUpdated(&busy, graceAfterUpdate))
            return false;
        IQuotesCatalogFacade& catalog = *components_->catalog;
        const std::string stream =
            resolvePriceStream(catalog.getInstrumentCatalog(), query.instrument, query.priceStream, &busy);
        // Asks with the resolved stream, not the client's text, which may be null.
        return catalog.getServerQuotesCatalogModifier().isCatalogUpdated(query.instrument, stream, query.timeframe,
                                                                         &busy, graceAfterUpdate);
    };
    const bool fresh = publicCall(error, line("%s this=%08X error=%s", operation, this),
                                  line("%s this=%08X exception=%s", operation, this), ask)
                           .value_or(false);
    logger_.write(LogLevel::Call, "%s this=%08X return %s", operation, this, toText(fresh));
    return fresh;
}

double Ortivel2::getLatestQuoteDate(const char* instrument, const char* priceStream, const char* timeframe,
                                    IError** error)
{
    logger_.write(LogLevel::Trace, "Ortivel2::getLatestQuoteDate(instrument=%s priceStream=%s timeframe=%s)",
                  instrument, priceStream, timeframe);
    // An empty result means failure, while the tick case succeeds with 0.0. The lines below keep
    // the two apart, although the client gets 0.0 for both.
    const std::optional<double> date = publicCall(
        error, line("Ortivel2::getLatestQuoteDate() error=%s"), line("Ortivel2::getLatestQuoteDate() exception=%s"),
        [&] { return getQuoteDate(HistoryEnd::Latest, instrument, priceStream, timeframe); });
    if (!date)
        logger_.write(LogLevel::Call, "Ortivel2::getLatestQuoteDate() returns 0.0");
    else if (isGiven(*date))
        logger_.write(LogLevel::Call, "Ortivel2::getLatestQuoteDate() returns %.5f", *date);
    return date.value_or(0.0);
}

double Ortivel2::getOldestQuoteDate(const char* instrument, const char* priceStream, const char* timeframe,
                                    IError** error)
{
    clearError(error);
    logger_.write(LogLevel::Call, "Ortivel2::getOldestQuoteDate this=%08X (instrument=%s priceStream=%s timeframe=%s)",
                  this, instrument, priceStream, timeframe);
    // An exception writes two lines, the cause and the returned value, which is why this is a
    // lambda and not a single line().
    const auto exceptionLines = [this](const char* text) {
        logger_.write(LogLevel::Failure, "Ortivel2::getOldestQuoteDate() exception=%s", text);
        logger_.write(LogLevel::Call, "Ortivel2::getOldestQuoteDate() returns 0.0");
    };
    const auto ask = [&] { return getQuoteDate(HistoryEnd::Oldest, instrument, priceStream, timeframe); };
    const double date =
        publicCall(error, line("Ortivel2::getOldestQuoteDate() error=%s"), exceptionLines, ask).value_or(0.0);
    if (isGiven(date))
        logger_.write(LogLevel::Call, "Ortivel2::getOldestQuoteDate() this=%08X return %.5f", this, date);
    else
        logger_.write(LogLevel::Call, "Ortivel2::getOldestQuoteDate() this=%08X return 0.0", this);
    return date;
}

// Works out both ends of the history even though one is returned, because the pair shows whether
// the data makes sense and holds at least one finished candle.
double Ortivel2::getQuoteDate(HistoryEnd which, const char* instrument, const char* priceStream, const char* timeframe)
{
    const BarQuery query = requireCatalogQuery(instrument, priceStream, timeframe);
    const Period period = requireQueryPeriod(query.timeframe);
    // Ticks have no candles to align to, so they leave with 0.0 before the lock is taken.
    if (period.isTicks())
        return 0.0;
    const char* const base = getBaseTimeframe(period.unit);
    const char* const longPeriod = getLongPeriodTimeframe(period.unit);

    const GlobalLockGuard cacheLock = lockForQuery(*components_->lock);
    OperationTimeoutController busy;
    IInstrumentCatalog& catalog = components_->catalog->getInstrumentCatalog();
    const std::string stream = resolvePriceStream(catalog, query.instrument, query.priceStream, &busy);
    // The oldest date comes from the unit's long-period timeframe if it has one, and from the base
    // timeframe otherwise. The latest date always comes from the base timeframe.
    const double oldest = catalog.getOldestQuoteDate(query.instrument, stream, longPeriod ? longPeriod : base, &busy);
    const double latest = catalog.getLatestQuoteDate(query.instrument, stream, base, &busy);
    if (oldest > latest)
        throw Refusal(formatInvalidInstrumentDates(query.instrument));

    // Both dates are moved back to the start of their candle. For hourly candles with no offset,
    // quotes from 10:05 to 12:20 give 10:00 and 12:00. The oldest answer is then 10:00; the latest
    // is found from 11:59, one minute before the last candle, and is 11:00.
    const double oldestStart = getCandleStart(oldest, period, settings_.offsets);
    const double latestStart = getCandleStart(latest, period, settings_.offsets);
    // Equal starts mean that all quotes lie in one unfinished candle, as with 10:05 and 10:40 in
    // an hourly period, and either question is refused. The starts are floating-point dates, so
    // they are compared with a tolerance.
    if (latestStart - oldestStart < kDateTolerance)
        throw Refusal(which == HistoryEnd::Oldest ? formatNoOldestDateForNewStream(query.timeframe)
                                                  : formatNoLatestDateForNewStream(query.timeframe));

    // The candle of the latest quote is unfinished. A step of less than a minute would not leave a week.
    return which == HistoryEnd::Oldest ? oldestStart
                                       : getCandleStart(latestStart - kOneMinute, period, settings_.offsets);
}

bool Ortivel2::areQuotesPrepared(const char* instrument, const char* priceStream, double startDate, double endDate,
                                 int minCount, const char* timeframe, IError** error)
{
    logPreparedQuery(instrument, priceStream, startDate, endDate, minCount, timeframe);
    // The overload logs the query again and handles every failure, so nothing is caught here. The
    // null says that no estimate is wanted.
    const QuotesPreparedStatus status =
        areQuotesPrepared(instrument, priceStream, startDate, endDate, minCount, timeframe, nullptr, error);
    // A range outside the catalog counts as prepared. Only callers of the other overload can tell
    // the two statuses apart.
    const bool prepared = status == QuotesPrepared || status == OutOfCatalogRange;
    logger_.write(LogLevel::Call, "Ortivel2::areQuotesPrepared() returns %s", toText(prepared));
    return prepared;
}

QuotesPreparedStatus Ortivel2::areQuotesPrepared(const char* instrument, const char* priceStream, double startDate,
                                                 double endDate, int minCount, const char* timeframe, int* estimate,
                                                 IError** error)
{
    logPreparedQuery(instrument, priceStream, startDate, endDate, minCount, timeframe);
    // A refusal is logged with the status the client will get, so this text must match the
    // fallback at the end of the function.
    const auto refusalLines = [this](const char* text) {
        logger_.write(LogLevel::Failure, "Ortivel2::areQuotesPrepared() error=%s", text);
        logger_.write(LogLevel::Call, "Ortivel2::areQuotesPrepared() returns %s", toText(NoQuotes));
    };
    // The value the client sees if the query is refused before the dispatcher has set an estimate.
    int bytes = kNoDownloadEstimate;
    // No lock is taken here, unlike in the other queries: the dispatcher was given the lock when
    // the components were built.
    const auto ask = [&] {
        return components_->prepare.areQuotesPrepared(
            requireQuery(instrument, priceStream, startDate, endDate, minCount, timeframe), getCandleModes(), bytes);
    };
    const auto status = publicCall(error, refusalLines, line("Ortivel2::areQuotesPrepared() exception=%s"), ask);
    // Written after publicCall() and outside the lambda, so the client's variable is set on
    // failure too.
    if (estimate)
        *estimate = bytes;
    return status.value_or(NoQuotes);
}

void Ortivel2::logPreparedQuery(const char* instrument, const char* priceStream, double startDate, double endDate,
                                int minCount, const char* timeframe) const
{
    logger_.write(
        LogLevel::Call,
        "Ortivel2::areQuotesPrepared this=%08X (instrument=%s priceStream=%s startDate=%.5f endDate=%.5f minCount=%d timeframe=%s)",
        this, instrument, priceStream, startDate, endDate, minCount, timeframe);
}

IInstruments* Ortivel2::getInstruments(const char* priceStream, IError** error)
{
    clearError(error);
    logger_.write(LogLevel::Trace, "Ortivel2::getInstruments");
    const auto ask = [&] {
        const GlobalLockGuard cacheLock = lockForQuery(*components_->lock);
        OperationTimeoutController busy;
        // A local object passed by address, so the catalog may use it only during the call and
        // must not keep the pointer.
        const LatestQuoteDateModifier modifier(settings_.offsets);
        return components_->catalog->getInstrumentCatalog().getInstruments(optionalText(priceStream), &modifier, &busy);
    };
    return publicCreate(error, line("Ortivel2::getInstruments() this=%08X error=%s", this),
                        line("Ortivel2::getInstruments exception=%s"), ask);
}

IBaseTimeframes* Ortivel2::getBaseTimeframes()
{
    logger_.write(LogLevel::Trace, "Ortivel2::getBaseTimeframes");
    // Needs neither the lock nor the components, as the list does not come from the cache.
    return publicCreate(nullptr, noLine, line("Ortivel2::getBaseTimeframes exception=%s"), createBaseTimeframes);
}

std::int64_t Ortivel2::getDataSize(const char* instrument, const char* timeframe, int year, IError** error)
{
    clearError(error);
    const auto ask = [&]() -> std::int64_t {
        // The stream is left out on purpose, because the size covers every stream of the
        // instrument.
        const BarQuery query = requireCatalogQuery(instrument, nullptr, timeframe);
        logger_.write(LogLevel::Trace, "Ortivel2::getDataSize: instrument=%s tf=%s year=%d", instrument, timeframe,
                      year);
        const GlobalLockGuard cacheLock = lockForQuery(*components_->lock);
        const Period period = requireQueryPeriod(query.timeframe);
        if (period.isTicks())
            return 0;
        // Only the unit of the period is used from here on. Two timeframes with the same unit
        // therefore give the same size, that of the base timeframe's slices.
        const ISliceClass& sliceClass = components_->sliceClasses.requireSliceClass(getBaseTimeframe(period.unit));
        const SliceDates range = getYearRange(year, period.unit);

        OperationTimeoutController busy;
        std::int64_t bytes = 0;
        // Each stream gets its own iterator over the year's slices. Streams with 300 and 200 bytes
        // give 500; with no streams the result is 0.
        for (const std::string& stream :
             components_->catalog->getInstrumentCatalog().getPriceStreams(query.instrument, &busy))
            bytes += components_->lifetime->getDataSize(
                *sliceClass.createIterator(query.instrument, stream, range.from, range.to), &busy);
        return bytes;
    };
    return publicCall(error, line("Ortivel2::getDataSize error=%s"), line("Ortivel2::getDataSize exception=%s"), ask)
        .value_or(0);
}

void Ortivel2::setStorageLimit(std::int64_t bytes, IError** error)
{
    logger_.write(LogLevel::Trace, "Ortivel2::setStorageLimit(%lld)", bytes);
    const auto set = [&] {
        // The guard can come back without the lock when other users keep the cache busy through
        // all the retries, so it has to be tested before anything is changed.
        const GlobalLockGuard cacheLock = lockWriteWithRetry(*components_->lock);
        if (!cacheLock)
            throw Refusal(formatStorageBusyForRemoval());
        OperationTimeoutController busy;
        components_->lifetime->setStorageLimit(bytes, &busy);
        // publicCall() needs a value to return, but this one carries no information.
        return true;
    };
    // The result is dropped, so a failure shows only in `error` and the log.
    publicCall(error, line("Ortivel2::setStorageLimit(%lld) error=%s", bytes),
               line("Ortivel2::setStorageLimit(%lld): %s", bytes), set);
}

std::int64_t Ortivel2::getStorageLimit(IError** error)
{
    logger_.write(LogLevel::Trace, "Ortivel2::getStorageLimit");
    const auto ask = [&] {
        const GlobalLockGuard cacheLock = lockForQuery(*components_->lock);
        OperationTimeoutController busy;
        return components_->lifetime->getStorageLimit(&busy);
    };
    // A failed query also gives 0, so a client that gets 0 should look at `error`.
    return publicCall(error, line("Ortivel2::getStorageLimit error=%s"), line("Ortivel2::getStorageLimit exception=%s"),
                      ask)
        .value_or(0);
}

} // namespace ortivel
