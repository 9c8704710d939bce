#pragma once

#include "Download/ISliceQuotesLoader.h"

#include <condition_variable>
#include <mutex>

namespace ortivel {

/// Turns the slice loader into a blocking call for one thread, which any other can cancel.
class SyncSliceQuotesReceiver final : private ISliceQuotesReceiver
{
public:
    explicit SyncSliceQuotesReceiver(ISliceQuotesLoader& loader) : loader_(loader) {}

    /// The slice's bars, or null after cancel(). A failed download is an OrtivelException.
    SliceBarQuotesPtr request(const SlicePtr& slice, int precision);

    /// Ends the present request soon and every later one at once. It does not wait.
    void cancel();

private:
    void onQuotesReceived(SliceQuotesRequest& /*request*/, const SliceBarQuotesPtr& quotes) override
    {
        settle(quotes, nullptr);
    }
    void onError(SliceQuotesRequest& /*request*/, const ErrorPtr& error) override { settle(nullptr, error); }
    void onCanceled(SliceQuotesRequest& /*request*/) override { settle(nullptr, nullptr); }

    void settle(SliceBarQuotesPtr quotes, ErrorPtr error);

    ISliceQuotesLoader& loader_;
    std::atomic<bool> canceled_{false};

    std::mutex mutex_;
    std::condition_variable settled_;
    SliceQuotesRequestPtr loading_;
    SliceBarQuotesPtr quotes_;
    ErrorPtr error_;
};

} // namespace ortivel
