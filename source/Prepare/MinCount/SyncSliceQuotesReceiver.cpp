/*
 * Blocks the requesting thread until one of the loader's callbacks runs settle(), which stores the
 * outcome and clears loading_, the condition the wait tests.
 */
#include "Prepare/MinCount/SyncSliceQuotesReceiver.h"

namespace ortivel {

SliceBarQuotesPtr SyncSliceQuotesReceiver::request(const SlicePtr& slice, int precision)
{
    if (canceled_)
        return nullptr;
    const auto request = makeRef<SliceQuotesRequest>(static_cast<ISliceQuotesReceiver&>(*this), slice, precision);
    std::unique_lock lock(mutex_);
    loading_ = request;
    // Released before load(), since a callback arriving on this same thread locks the mutex in
    // settle().
    lock.unlock();

    loader_.load(request);
    // A cancel may have passed while the loader did not know the request yet.
    if (canceled_)
        loader_.cancel(*request);

    lock.lock();
    settled_.wait(lock, [this] { return !loading_; });
    if (error_)
        throw OrtivelException(*error_);
    return std::move(quotes_);
}

void SyncSliceQuotesReceiver::cancel()
{
    // Set before loading_ is read: either the request is already published and gets cancelled
    // here, or request() sees the flag after load().
    canceled_ = true;
    std::unique_lock lock(mutex_);
    const SliceQuotesRequestPtr request = loading_;
    lock.unlock();
    if (request)
        loader_.cancel(*request);
}

void SyncSliceQuotesReceiver::settle(SliceBarQuotesPtr quotes, ErrorPtr error)
{
    const std::lock_guard lock(mutex_);
    quotes_ = std::move(quotes);
    error_ = std::move(error);
    loading_.reset();
    settled_.notify_one();
}

} // namespace ortivel
