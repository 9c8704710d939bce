#pragma once

#include "Prepare/MinCount/SlicesBackStreams.h"

#include <functional>

namespace ortivel {

enum class ReverseBarStreamResult
{
    /// No slice is left.
    Exhausted,
    /// The chain has had enough.
    ReceiverStopped,
    /// A slice is not in the cache, and was not fetched.
    MissingSlice,
};

/// Feeds the bars of a stream of slices into a chain, newest first: from the cache where it is current, and otherwise
/// from whatever fetches them. For one thread, which holds the cache's read lock. Failures are exceptions.
class ReverseBarStream
{
public:
    /// Brings the bars of a slice that the cache lacks, or null to end the reading there.
    using Fetch = std::function<SliceBarQuotesPtr(const ServerCatalogItem&)>;

    ReverseBarStream(ISlicesBackStream& slices, ILocalBarQuotesReceiver& chain, IQuotesLocalStorage& storage,
                     OpenPriceCandlesMode mode)
        : slices_(slices), chain_(chain), storage_(storage), mode_(mode)
    {}

    ReverseBarStreamResult read(const Fetch& fetch, IOperationTimeoutController& busy);

    /// The slices that were read from the cache.
    const SliceList& getLocalSlices() const { return localSlices_; }

private:
    std::optional<bool> feedLocal(const SlicePtr& slice);
    bool feedFetched(const SliceBarQuotes& quotes);

    ISlicesBackStream& slices_;
    ILocalBarQuotesReceiver& chain_;
    IQuotesLocalStorage& storage_;
    const OpenPriceCandlesMode mode_;
    SliceList localSlices_;
};

} // namespace ortivel
