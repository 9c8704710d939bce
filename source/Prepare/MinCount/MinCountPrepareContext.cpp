/*
 * Runs a minimum-count task as one walk back through the slices, in step with its downloads.
 * execute() plans under the cache's read lock, reserves the estimated space and then lets the walk
 * call download() for what it lacks. Each slice is stored before the walk goes on with its quotes.
 */
#include "Prepare/MinCount/MinCountPrepareContext.h"

#include "Prepare/MinCount/MinCountWalk.h"
#include "Prepare/SizeEstimator.h"

namespace ortivel {

namespace {

constexpr std::size_t kSlicesPerFlush = 2;

} // namespace

MinCountPrepareContext::MinCountPrepareContext(MinCountPrepareTask& task, CandleModes modes,
                                               const PrepareServices& services)
    : PrepareContext(task, services, kSlicesPerFlush), modes_(modes), downloads_(services.loader)
{}

void MinCountPrepareContext::execute()
{
    auto busy = makeBusyBudget();
    GlobalLockGuard planningLock = requireReadLock(services().lock, &cancellation());
    MinCountWalk walk(services(), task().query(), modes_, busy);
    const BarQuery& query = walk.query();
    const int precision =
        services().catalog.getInstrumentCatalog().getPrecision(query.instrument, query.priceStream, &busy);
    const std::int64_t bytes = SizeEstimator(services()).estimateMinCountPrepareSpace(query, walk.period(), busy);
    // The lock covers the planning only, so that it does not keep writers out for as long as the
    // downloads last.
    planningLock.unlock();

    reserveSpace(bytes, busy);
    const auto fetch = [&](const ServerCatalogItem& item) { return download(item, precision); };
    const auto onCandle = [this] {
        reportStep(nullptr);
        // After a cancel this is false, and the candle no longer reaches the walk's condition.
        return !isCanceled();
    };
    walk.prepare(fetch, onCandle);
    finishStoring();
}

void MinCountPrepareContext::onInterrupt()
{
    PrepareContext::onInterrupt();
    downloads_.cancel();
}

SliceBarQuotesPtr MinCountPrepareContext::download(const ServerCatalogItem& item, int precision)
{
    SliceBarQuotesPtr quotes = downloads_.request(item.slice, precision);
    // The quotes may be null or empty; then nothing is stored, and the walk gets them as they are.
    if (quotes && quotes->getCount() > 0)
        store(*quotes, item.serverCrc);
    return quotes;
}

} // namespace ortivel
