/*
 * Runs a date-range task by handing its slices to the loader and storing each answer as it comes.
 * execute() reserves space, reads one precision for all slices and starts the downloads; the
 * loader's callbacks then take their request out of `pending_`, store or report, and count down
 * `unfinished_`. Whoever brings that count to zero finishes the storing. The mutex guards
 * `pending_` only and is never held during a call to the loader.
 */
#include "Prepare/DateRange/StandartPrepareContext.h"

#include "Prepare/SizeEstimator.h"

namespace ortivel {

namespace {

constexpr std::size_t kSlicesPerFlush = 4;

} // namespace

StandartPrepareContext::StandartPrepareContext(StandartPrepareQuotesTask& task, const PrepareServices& services)
    : PrepareContext(task, services, kSlicesPerFlush), slices_(task.slices())
{}

void StandartPrepareContext::execute()
{
    if (!slices_.empty()) {
        auto busy = makeBusyBudget();
        reserveSpace(SizeEstimator::estimateStandartPrepareSpace(slices_), busy);
        const int precision = readPrecision(busy);
        // With three slices `unfinished_` climbs from 1 to 4 if no answer comes meanwhile; three
        // answers and the call below bring it back to 0.
        for (auto item = slices_.begin(); item != slices_.end() && !isCanceled(); ++item)
            download(*item, precision);
    }
    onSliceDone();
}

void StandartPrepareContext::onInterrupt()
{
    PrepareContext::onInterrupt();
    std::unique_lock lock(mutex_);
    // The loop works on a copy because a loader that answers a cancel on this thread would enter
    // takePending(), which locks the same mutex and erases from the map.
    const auto downloads = pending_;
    lock.unlock();
    for (const auto& entry : downloads)
        services().loader.cancel(*entry.second.request);
}

// Needs at least one slice, which execute() has checked.
int StandartPrepareContext::readPrecision(IOperationTimeoutController& busy) const
{
    // The slices know which stream was the default when they were chosen.
    const Slice& slice = *slices_.front().slice;
    IInstrumentCatalog& instruments = services().catalog.getInstrumentCatalog();
    return instruments.getPrecision(slice.instrument,
                                    resolvePriceStream(instruments, slice.instrument, slice.priceStream, &busy), &busy);
}

void StandartPrepareContext::download(const ServerCatalogItem& item, int precision) noexcept
{
    // Counted before load(), since the answer may arrive on another thread before load() returns.
    ++unfinished_;
    SliceQuotesRequestPtr request;
    try {
        request = makeRef<SliceQuotesRequest>(static_cast<ISliceQuotesReceiver&>(*this), item.slice, precision);
        {
            const std::lock_guard lock(mutex_);
            pending_.emplace(request.get(), Download{request, item.serverCrc});
        }
        services().loader.load(request);
    } catch (...) {
        reportStep(createErrorFromException().get());
        // No need to test for zero here: execute() still holds its own count.
        --unfinished_;
        return;
    }

    // An interrupt may have passed while the loader did not know the request yet.
    if (isCanceled())
        services().loader.cancel(*request);
}

/// Returns the slice's server CRC.
std::uint32_t StandartPrepareContext::takePending(const SliceQuotesRequest& request)
{
    const std::lock_guard lock(mutex_);
    // The request must still be in the map, since extracting an absent key gives an empty node
    // without a mapped value. So a request may be answered only once.
    return pending_.extract(&request).mapped().serverCrc;
}

void StandartPrepareContext::onSliceDone()
{
    if (--unfinished_ == 0)
        finishStoring();
}

void StandartPrepareContext::onQuotesReceived(SliceQuotesRequest& request, const SliceBarQuotesPtr& quotes)
{
    const auto inside = enterCallback();
    const std::uint32_t serverCrc = takePending(request);
    if (quotes->getCount() > 0) {
        ErrorPtr error;
        // A failed store becomes the error of this step, so that it does not escape into the
        // loader's thread and the count below still goes down.
        try {
            store(*quotes, serverCrc);
        } catch (...) {
            error = createErrorFromException();
        }
        reportStep(error.get());
    }
    onSliceDone();
}

void StandartPrepareContext::onError(SliceQuotesRequest& request, const ErrorPtr& error)
{
    const auto inside = enterCallback();
    takePending(request);
    reportStep(error.get());
    onSliceDone();
}

void StandartPrepareContext::onCanceled(SliceQuotesRequest& request)
{
    onError(request, nullptr);
}

} // namespace ortivel
