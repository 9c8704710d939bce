/*
 * Plays a client's quote source in tests and records what the library asked of it. loadQuotes()
 * files each request as a Load, which is answered inside the call, on a new thread, or when the
 * test calls answerRequest(). Answering runs the bars through Reference, cuts them to the request,
 * feeds the callback and closes with one end notice, completed or canceled. cancelLoading() sets a
 * flag that the answering loop reads between bars, so a cancel takes effect only there. The mutex
 * guards the list of loads; answer() does not take it, and onCancel runs after it is let go.
 */
#pragma once

#include "support/Held.h"
#include "support/Reference.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ortivel::test {

/// A client's loader over given bars. It honours range, count and weekend flag to the letter, and serves each bar's
/// closes as a tick. It must outlive the facade.
class FakeLoader final : public TThreadSafeAddRefImpl<IQuotesLoader>
{
public:
    enum class Answers
    {
        // loadQuotes() returns only after the end notice has been given.
        InsideTheCall,
        /// Each request on a thread of its own.
        OnAnotherThread,
        /// The test answers, through waitForRequest() or answerRequest().
        Never,
    };

    /// Runs inside cancelLoading(). Set it before the first request.
    std::function<void(LoadQuotesRequest*)> onCancel;

    /// `bars` are oldest first, and no longer than any of the timeframes.
    FakeLoader(std::vector<std::string> timeframes, ArchiveBars bars, Answers answers, int dayOffset = 0,
               int weekOffset = 0)
        : timeframes_(std::move(timeframes)), bars_(std::move(bars)), answers_(answers), dayOffset_(dayOffset),
          weekOffset_(weekOffset)
    {}

    ~FakeLoader() override
    {
        // The threads use the loader's bars and loads, so they must end before the members go.
        for (std::thread& thread : threads_)
            thread.join();
    }

    /// Lent for the loader's life.
    LoadQuotesRequest* waitForRequest(std::size_t index = 0) const { return waitForLoad(index).request.get(); }

    /// Makes the calling thread the loader's, for one request.
    void answerRequest(std::size_t index = 0) const { answer(waitForLoad(index)); }

    std::size_t requestCount() const
    {
        const std::lock_guard lock(mutex_);
        return loads_.size();
    }

    int cancelCount() const { return cancelCount_; }

    void getTimeframes(IQuotesLoaderTimeframes* timeframes) override
    {
        for (const std::string& name : timeframes_)
            timeframes->add(name.c_str());
    }

    void loadQuotes(LoadQuotesRequest* request) override
    {
        // The list keeps the request beyond this call, so it takes a reference of its own, which
        // Held gives back when the load is destroyed.
        request->addRef();
        std::unique_lock lock(mutex_);
        Load& load = loads_.emplace_back();
        load.request.reset(request);
        changed_.notify_all();
        // The thread gets a reference to the load, which stays valid as more requests arrive
        // because a deque does not move its elements when it grows at the end.
        if (answers_ == Answers::OnAnotherThread)
            threads_.emplace_back([this, &load] { answer(load); });
        // An answer given inside the call may lead the library back into loadQuotes() or
        // cancelLoading(), which would deadlock on a mutex still held.
        lock.unlock();
        if (answers_ == Answers::InsideTheCall)
            answer(load);
    }

    void cancelLoading(LoadQuotesRequest* request) override
    {
        // Counts calls, even one for a request that is not in the list.
        ++cancelCount_;
        std::unique_lock lock(mutex_);
        for (Load& load : loads_) {
            if (load.request.get() == request)
                load.canceled = true;
        }
        // The hook may call waitForRequest() or requestCount(), which lock the same mutex.
        lock.unlock();
        if (onCancel)
            onCancel(request);
    }

private:
    struct Load
    {
        Held<LoadQuotesRequest> request;
        // Atomic because cancelLoading() can set it while another thread is answering the load.
        std::atomic<bool> canceled{false};
    };

    // Blocks until request number `index`, counted from 0, has arrived: index 1 needs two
    // requests. There is no timeout.
    const Load& waitForLoad(std::size_t index) const
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return index < loads_.size(); });
        return loads_[index];
    }

    void answer(const Load& load) const
    {
        if (load.request->getType() == LoadQuotesRequest::Bars)
            answerBars(static_cast<ILoadBarQuotesRequest*>(load.request.get()), load.canceled);
        else
            answerTicks(static_cast<ILoadTickQuotesRequest*>(load.request.get()), load.canceled);
    }

    // Keeps the candles in [from, to), where a `to` of 0 leaves the end open, and then the oldest
    // `count` of them, where 0 means no limit. With candles at minutes 0 to 4, from 1, to 4 and
    // count 2, the range leaves 1, 2 and 3, and the count leaves 1 and 2.
    template <class Request>
    static Candles select(Candles candles, Request& request)
    {
        std::erase_if(candles, [&](const Candle& candle) {
            return candle.date < request.getFrom() || (request.getTo() > 0 && candle.date >= request.getTo());
        });
        if (request.getCount() > 0 && std::ssize(candles) > request.getCount())
            candles.resize(request.getCount());
        return candles;
    }

    void answerBars(ILoadBarQuotesRequest* request, const std::atomic<bool>& canceled) const
    {
        const auto callback = hold(request->getCallback());
        const Reference served{request->getTimeframe(), dayOffset_, weekOffset_,
                               request->isWeekendIncluded() ? WeekendCandleShow : WeekendCandleHide,
                               request->getOpenPriceCandlesMode()};
        for (const auto& [date, v] : select(served.candles(bars_), *request)) {
            // A callback that returns false stops the bars too, but without the flag the request
            // still ends as completed.
            if (canceled || !callback->onBar(request, date, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]))
                break;
        }
        if (canceled)
            callback->onCanceled(request);
        else
            callback->onCompleted(request, bars_.empty() ? 0 : bars_.back().date,
                                  bars_.empty() ? 0 : bars_.back().volume);
    }

    void answerTicks(ILoadTickQuotesRequest* request, const std::atomic<bool>& canceled) const
    {
        const auto callback = hold(request->getCallback());
        // Each one-minute candle becomes one tick, made of its first and second close, which are
        // values 3 and 8.
        for (const Candle& minute : select(Reference{"m1"}.candles(bars_), *request)) {
            if (!canceled)
                callback->onTick(request, minute.date, minute.values[3], minute.values[8]);
        }
        if (canceled)
            callback->onCanceled(request);
        else
            callback->onCompleted(request);
    }

    const std::vector<std::string> timeframes_;
    const ArchiveBars bars_;
    const Answers answers_;
    const int dayOffset_;
    const int weekOffset_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Load> loads_;
    std::vector<std::thread> threads_;
    std::atomic<int> cancelCount_{0};
};

} // namespace ortivel::test
