#include "ReceiveControllers/ExternalLoader/LoaderExchange.h"

#include "Common/Errors/AssertException.h"
#include "Common/Errors/Messages.h"

#include <utility>

namespace ortivel {

LoaderExchange::Ending LoaderExchange::loadAndWait(const Ref<LoadQuotesRequest>& request)
{
    Lock lock(mutex_);
    if (canceled_)
        return Ending::Canceled;
    request_ = request;
    lock.unlock();

    std::exception_ptr refusal;
    try {
        loader_.loadQuotes(request.get());
    } catch (...) {
        refusal = std::current_exception();
    }

    lock.lock();
    acknowledged_ = !refusal;
    const bool timedOut = !refusal && !waitWhileActive(lock);
    cancelLoading(lock);
    closed_ = true;
    deliveryEnded_.wait(lock, [this] { return !isDelivering(); });
    if (refusal || timedOut)
        request_.reset();
    const std::exception_ptr failure = refusal ? refusal : std::exchange(failure_, nullptr);
    const Answer last = answer_.value_or(Answer{Ending::Canceled, nullptr});
    lock.unlock();

    if (failure)
        std::rethrow_exception(failure);
    if (last.error)
        throw OrtivelException(*last.error);
    if (timedOut && last.ending == Ending::Canceled)
        throw OrtivelException(formatQuotesLoaderTimeout(), ErrorCode::LoaderFailure);
    return last.ending;
}

void LoaderExchange::cancel()
{
    Lock lock(mutex_);
    canceled_ = true;
    over_.notify_one();
    cancelLoading(lock);
}

void LoaderExchange::onCompleted(const LoadQuotesRequest* request, const std::function<void()>& record)
{
    answer(request, {Ending::Completed, nullptr}, record);
}

void LoaderExchange::onCanceled(const LoadQuotesRequest* request)
{
    answer(request, {Ending::Canceled, nullptr});
}

void LoaderExchange::onFailed(const LoadQuotesRequest* request, const char* text, int subCode)
{
    answer(request, {Ending::Completed, createError(text ? text : "", ErrorCode::LoaderFailure, subCode)});
}

void LoaderExchange::answer(const LoadQuotesRequest* request, Answer answer, const std::function<void()>& record)
{
    // The request keeps this object alive, so it goes last.
    Ref<LoadQuotesRequest> answered;
    const std::lock_guard lock(mutex_);
    if (!request_ || request_ != request)
        return;
    answered.swap(request_);
    if (closed_)
        return;
    answer_ = std::move(answer);
    if (record)
        record();
    over_.notify_one();
}

bool LoaderExchange::beginDelivery(const LoadQuotesRequest* request)
{
    Lock lock(mutex_);
    if (deliveringThread_ == std::this_thread::get_id()) {
        // The quote before is still on its way to the client, and this one can neither overtake it nor be left out.
        if (!isAbandoned())
            failure_ =
                std::make_exception_ptr(AssertException("The loader delivered a quote from inside the previous one"));
        return false;
    }
    deliveryEnded_.wait(lock, [this] { return !isDelivering(); });
    if (closed_ || !request_ || request_ != request)
        return false;

    acknowledged_ = true;
    deliveringThread_ = std::this_thread::get_id();
    if (!isAbandoned())
        return true;
    lock.unlock();
    endDelivery(nullptr);
    return false;
}

void LoaderExchange::endDelivery(std::exception_ptr failure)
{
    Lock lock(mutex_);
    if (failure)
        failure_ = std::move(failure);
    if (isAbandoned()) {
        // A loader that delivers inside loadQuotes() would not hear of it otherwise.
        const auto inside = observer_.enterCallback();
        cancelLoading(lock);
        over_.notify_one();
    }
    deliveringThread_ = {};
    lastActivity_ = Clock::now();
    deliveryEnded_.notify_all();
}

/// False when the loader has fallen silent.
bool LoaderExchange::waitWhileActive(Lock& lock)
{
    lastActivity_ = Clock::now();
    while (!answer_ && !isAbandoned()) {
        // The time that the client takes over a quote is not the loader's silence.
        const Clock::time_point deadline = (isDelivering() ? Clock::now() : lastActivity_) + timeout_;
        if (Clock::now() >= deadline)
            return false;
        over_.wait_until(lock, deadline);
    }
    return true;
}

/// Tells the loader to stop, once, if it has the request and has not finished it. The lock is given up meanwhile.
void LoaderExchange::cancelLoading(Lock& lock)
{
    if (!acknowledged_ || !request_ || std::exchange(loaderCanceled_, true))
        return;
    const Ref<LoadQuotesRequest> request = request_;
    lock.unlock();
    try {
        loader_.cancelLoading(request.get());
    } catch (...) {
        // The task ends whether or not the loader stops.
    }
    lock.lock();
}

} // namespace ortivel
