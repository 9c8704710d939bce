#pragma once

#include "Common/Errors/Error.h"
#include "Common/Tasks/WinOperationThreadObserver.h"

#include <ortivel/IQuotesLoader.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace ortivel {

/// How long a loader may go without a quote or a final answer.
constexpr std::chrono::milliseconds kLoaderTimeout{300000};

/// One request's conversation with the client's loader, turned into a blocking call.
///
/// The loader may answer inside loadQuotes() or on any thread, late, twice, or never. Its quotes are let through one at
/// a time, and only until loadAndWait() returns; whatever comes later is ignored. No lock is held while client code
/// runs.
class LoaderExchange
{
public:
    enum class Ending
    {
        Completed,
        Canceled,
    };

    /// A thread that delivers a quote counts as inside the observer's task. The observer is used only during
    /// loadAndWait().
    LoaderExchange(IQuotesLoader& loader, std::chrono::milliseconds timeout, const WinOperationThreadObserver& observer)
        : loader_(loader), timeout_(timeout), observer_(observer)
    {}

    /// Hands the request to the loader, once, and returns when it is over and no quote is being delivered. Throws
    /// ErrorCode::LoaderFailure when the loader fails or falls silent, and whatever a delivery threw.
    ///
    /// After a cancel the request lives on until the loader's final answer, in case the loader took no reference.
    Ending loadAndWait(const Ref<LoadQuotesRequest>& request);

    /// Ends loadAndWait() without waiting for the loader, whose one thread may well be the caller. Safe from any
    /// thread, before and after too.
    void cancel();

    /// For the loader's callbacks: runs `consume` if the request is ours and quotes are still wanted, and returns its
    /// answer; else false.
    template <class Consume>
    bool deliver(const LoadQuotesRequest* request, Consume&& consume) noexcept
    {
        if (!beginDelivery(request))
            return false;
        bool wantsMore = false;
        std::exception_ptr failure;
        try {
            const auto inside = observer_.enterCallback();
            wantsMore = consume();
        } catch (...) {
            failure = std::current_exception();
        }
        endDelivery(std::move(failure));
        return wantsMore;
    }

    /// The loader's final answer; the first one counts. `record` runs under the lock if this is it. The exchange may be
    /// gone when these return.
    void onCompleted(const LoadQuotesRequest* request, const std::function<void()>& record = {});
    void onCanceled(const LoadQuotesRequest* request);
    void onFailed(const LoadQuotesRequest* request, const char* text, int subCode);

private:
    using Clock = std::chrono::steady_clock;
    using Lock = std::unique_lock<std::mutex>;

    struct Answer
    {
        Ending ending;
        ErrorPtr error;
    };

    void answer(const LoadQuotesRequest* request, Answer answer, const std::function<void()>& record = {});
    bool beginDelivery(const LoadQuotesRequest* request);
    void endDelivery(std::exception_ptr failure);
    bool waitWhileActive(Lock& lock);
    void cancelLoading(Lock& lock);

    bool isAbandoned() const { return canceled_ || failure_; }
    bool isDelivering() const { return deliveringThread_ != std::thread::id(); }

    IQuotesLoader& loader_;
    const std::chrono::milliseconds timeout_;
    const WinOperationThreadObserver& observer_;

    std::mutex mutex_;
    std::condition_variable over_;
    std::condition_variable deliveryEnded_;

    /// Held from loadQuotes() to the final answer.
    Ref<LoadQuotesRequest> request_;

    /// Whether the loader has shown that it has the request. A cancelLoading() before that could be lost.
    bool acknowledged_ = false;
    bool loaderCanceled_ = false;
    bool canceled_ = false;
    bool closed_ = false;
    std::thread::id deliveringThread_;
    Clock::time_point lastActivity_;
    std::optional<Answer> answer_;
    std::exception_ptr failure_;
};

} // namespace ortivel
