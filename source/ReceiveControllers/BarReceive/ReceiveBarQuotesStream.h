#pragma once

#include "Common/Timeouts/ICancelController.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"

namespace ortivel {

/// Feeds stored slices into a bar chain, one slice in memory at a time, for one thread that holds the cache's read
/// lock.
class ReceiveBarQuotesStream
{
public:
    ReceiveBarQuotesStream(IQuotesLocalStorage& storage, OpenPriceCandlesMode mode, const ICancelController& task)
        : storage_(storage), mode_(mode), task_(task)
    {}

    /// True when the slices ran out; false when the receiver or a cancel stopped it. Storage failures are thrown.
    bool receive(ISlicesIterator& slices, ILocalBarQuotesReceiver& receiver) const
    {
        while (const SlicePtr slice = slices.next()) {
            if (task_.isCancelled() || !storage_.getQuotes(slice, receiver, mode_))
                return false;
        }
        return true;
    }

private:
    IQuotesLocalStorage& storage_;
    const OpenPriceCandlesMode mode_;
    const ICancelController& task_;
};

} // namespace ortivel
