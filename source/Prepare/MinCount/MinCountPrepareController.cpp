/*
 * Creates, checks and runs tasks that ask for a minimum number of candles. createTask() validates
 * the query, and areQuotesPrepared() uses it too before it walks the cache without downloading.
 * prepareQuotes() puts a context on the pool and returns without waiting for it; `tasks_` keeps
 * track of the running contexts, so that they can be cancelled singly or all at once on
 * destruction.
 */
#include "Prepare/MinCount/MinCountPrepareController.h"

#include "Prepare/MinCount/MinCountPrepareContext.h"
#include "Prepare/MinCount/MinCountWalk.h"

namespace ortivel {

MinCountPrepareController::MinCountPrepareController(const PrepareServices& services, TaskPool& pool)
    : services_(services), pool_(pool)
{
    services_.logger.writeLifecycle("MinCountPrepareController created");
}

MinCountPrepareController::~MinCountPrepareController()
{
    tasks_.cancelAll();
    services_.logger.writeLifecycle("MinCountPrepareController destructed");
}

Ref<MinCountPrepareTask> MinCountPrepareController::createTask(const BarQuery& query, IPrepareQuotesCallback* callback)
{
    services_.logger.write(
        LogLevel::Call,
        "MinCountPrepareController::createTask (instrument=%s priceStream=%s timeframe=%s startDate=%.5f endDate=%.5f minCount=%d)",
        query.instrument, query.priceStream, query.timeframe, query.startDate, query.endDate, query.count);
    // Checks the order of the dates and the timeframe, in that order. The count is taken over
    // unchecked.
    try {
        requireStartBeforeEnd(query.startDate, query.endDate);
        requireBarPeriod(query.timeframe);
    } catch (const OrtivelException& failure) {
        services_.logger.write(LogLevel::Failure, "MinCountPrepareController::createTask error=%s", failure.what());
        throw;
    }
    return makeRef<MinCountPrepareTask>(query, callback);
}

QuotesPreparedStatus MinCountPrepareController::areQuotesPrepared(const BarQuery& query, CandleModes modes)
{
    LoggerDecorator& logger = services_.logger;
    logger.write(
        LogLevel::Call,
        "MinCountPrepareController::areQuotesPrepared (instrument=%s priceStream=%s startDate=%.5f endDate=%.5f minCount=%d timeframe=%s)",
        query.instrument, query.priceStream, query.startDate, query.endDate, query.count, query.timeframe);
    // Parsed ahead of createTask(), so that a malformed timeframe is reported as InvalidArgument
    // even when the dates are wrong as well.
    const std::optional<Period> period = parseValidPeriod(query.timeframe.c_str());
    if (!period) {
        const std::string text = formatInvalidTimeframe(query.timeframe);
        logger.write(LogLevel::Failure, "MinCountPrepareController::areQuotesPrepared() error=%s", text);
        throw OrtivelException(text, ErrorCode::InvalidArgument);
    }

    // Remains the answer for ticks, for which neither the dates are checked nor the cache is read.
    QuotesPreparedStatus status = OutOfCatalogRange;
    if (!period->isTicks()) {
        // This task is never started. It serves to validate the query, which is why it needs no
        // callback, and it is made before the lock is taken, so a bad query fails without waiting
        // for the cache.
        const auto task = createTask(query, nullptr);
        const GlobalLockGuard cacheLock = requireReadLock(services_.lock);
        OperationTimeoutController busy;
        // The walk is also constructed under the lock, since its constructor already looks up
        // slices in the catalog.
        status = MinCountWalk(services_, task->query(), modes, busy).checkPrepared();
    }
    logger.write(LogLevel::Call, "MinCountPrepareController::areQuotesPrepared() return %s", toText(status));
    return status;
}

void MinCountPrepareController::prepareQuotes(MinCountPrepareTask& task, CandleModes modes)
{
    try {
        tasks_.start(makeRef<MinCountPrepareContext>(task, modes, services_), pool_.launcher());
    } catch (...) {
        // Any exception is logged and passed on to the caller. The line with "return true" below
        // says only that the task was started, not that it has succeeded.
        services_.logger.write(LogLevel::Call, "MinCountPrepareController::prepareQuotes (task=%08X) return false",
                               &task);
        throw;
    }
    services_.logger.write(LogLevel::Call, "MinCountPrepareController::prepareQuotes (task=%08X) return true", &task);
}

void MinCountPrepareController::cancelPrepareQuotes(const MinCountPrepareTask& task)
{
    services_.logger.write(LogLevel::Call, "MinCountPrepareController::cancelPrepareQuotes (task=%08X)", &task);
    tasks_.cancel(task);
}

const char* toText(QuotesPreparedStatus status)
{
    // There is no default label, so compilers can warn when an enumerator is added and not handled
    // here. A value outside the enumeration falls through to "Unknown".
    switch (status) {
    case QuotesPrepared:
        return "QuotesPrepared";
    case QuotesPrepareRequired:
        return "QuotesPrepareRequired";
    case NoQuotes:
        return "NoQuotes";
    case OutOfCatalogRange:
        return "OutOfCatalogRange";
    }
    return "Unknown";
}

} // namespace ortivel
