#include "Prepare/SliceAccessBatch.h"

#include <exception>
#include <limits>
#include <utility>

namespace ortivel {

void SliceAccessBatch::add(const SliceBarQuotes& quotes, std::uint32_t serverCrc, IOperationTimeoutController& busy)
{
    const int fileSize = services_.storage.getQuotesLocalStorageModifier().addQuotes(quotes);
    std::unique_lock lock(mutex_);
    pending_.files.push_back({quotes.slice, fileSize});
    pending_.versions.push_back({quotes.slice, serverCrc});
    pending_.bytes += std::ssize(quotes.bars) * std::int64_t{sizeof(SliceBar)};

    // The database admits one writer, and a commit takes longer than a slice. Threads that queued for it would hold up
    // the downloads, so they leave their records to the one that is writing.
    while (writers_ == 0 && pending_.files.size() >= flushLimit_)
        writePending(lock, busy);
}

void SliceAccessBatch::flush(IOperationTimeoutController& busy)
{
    std::unique_lock lock(mutex_);
    if (!pending_.files.empty())
        writePending(lock, busy);
}

void SliceAccessBatch::writePending(std::unique_lock<std::mutex>& lock, IOperationTimeoutController& busy)
{
    const Records records = std::exchange(pending_, {});
    ++writers_;
    lock.unlock();
    std::exception_ptr failure;
    try {
        write(records, busy);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    --writers_;
    if (failure)
        std::rethrow_exception(failure);
}

void SliceAccessBatch::write(const Records& records, IOperationTimeoutController& busy) const
{
    // A slice marked current is never stored again, so it must be registered first or would escape the limit for good.
    services_.lifetime.registerSlices(records.files, &busy);
    services_.catalog.getLocalQuotesCatalogModifier().setLocalCrcs(records.versions, &busy);
    try {
        const auto bytes = static_cast<int>(std::min<std::int64_t>(records.bytes, std::numeric_limits<int>::max()));
        services_.lifetime.consumeReservedSpace(operation_, bytes, &busy);
    } catch (const OrtivelException&) {
        // The reservation stays larger than it need be until the task gives it back.
    }
}

void touchSlices(ILifetimeManager& lifetime, const SliceList& slices, IOperationTimeoutController& busy)
{
    try {
        lifetime.touchSlices(slices, &busy);
    } catch (const OrtivelException&) {
        // At worst the files are cleaned away sooner, and downloaded again.
    }
}

} // namespace ortivel
