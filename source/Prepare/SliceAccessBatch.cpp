#include "Prepare/SliceAccessBatch.h"

#include <limits>
#include <utility>

namespace ortivel {

void SliceAccessBatch::add(const SliceBarQuotes& quotes, std::uint32_t serverCrc, IOperationTimeoutController& busy)
{
    const int fileSize = services_.storage.getQuotesLocalStorageModifier().addQuotes(quotes);
    {
        const std::lock_guard lock(mutex_);
        pending_.files.push_back({quotes.slice, fileSize});
        pending_.versions.push_back({quotes.slice, serverCrc});
        pending_.bytes += std::ssize(quotes.bars) * std::int64_t{sizeof(SliceBar)};
    }
    write(take(flushLimit_), busy);
}

void SliceAccessBatch::flush(IOperationTimeoutController& busy)
{
    write(take(1), busy);
}

SliceAccessBatch::Records SliceAccessBatch::take(std::size_t atLeast)
{
    const std::lock_guard lock(mutex_);
    return pending_.files.size() >= atLeast ? std::exchange(pending_, {}) : Records{};
}

void SliceAccessBatch::write(const Records& records, IOperationTimeoutController& busy) const
{
    if (records.files.empty())
        return;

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
