#pragma once

#include "Common/Errors/Error.h"
#include "Slices/SliceBarQuotes.h"

namespace ortivel {

class SliceQuotesRequest;

/// Hears exactly one outcome for each request that it is named in, on the HTTP layer's threads. The loader does not
/// touch the receiver again once that call has begun, so the receiver may go inside it.
class ISliceQuotesReceiver
{
public:
    virtual void onQuotesReceived(SliceQuotesRequest& request, const SliceBarQuotesPtr& quotes) = 0;
    virtual void onError(SliceQuotesRequest& request, const ErrorPtr& error) = 0;
    virtual void onCanceled(SliceQuotesRequest& request) = 0;

protected:
    ~ISliceQuotesReceiver() = default;
};

/// One slice to download.
class SliceQuotesRequest final : public RefCounted<SliceQuotesRequest>
{
public:
    SliceQuotesRequest(ISliceQuotesReceiver& itsReceiver, SlicePtr itsSlice, int itsPrecision)
        : receiver(itsReceiver), slice(std::move(itsSlice)), precision(itsPrecision)
    {}

    ISliceQuotesReceiver& receiver;
    const SlicePtr slice;

    /// The decimals to which prices are rounded; below 0 they stay as they are.
    const int precision;
};

using SliceQuotesRequestPtr = Ref<SliceQuotesRequest>;

/// Downloads slices, several at once and starting in the order asked. Safe from any thread.
class ISliceQuotesLoader
{
public:
    /// Cancels what is still loading and waits for its outcomes.
    virtual ~ISliceQuotesLoader() = default;

    /// Starts the download, unless the request is loading already. When it throws, no outcome follows.
    virtual void load(const SliceQuotesRequestPtr& request) = 0;

    /// Returns after the request's outcome has been reported; not from inside that report.
    virtual void cancelAndWait(const SliceQuotesRequest& request) = 0;

    /// Returns at once, and never reports on this thread. A request that is not loading is ignored.
    virtual void cancel(const SliceQuotesRequest& request) = 0;
};

} // namespace ortivel
