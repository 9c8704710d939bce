#include "Platform/Http/HttpRequest.h"

#include "Platform/Os/WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace netcourier {
namespace {

using CallbackScope = ortivel::WorkerPool::CallbackScope;

class Response final : public IHttpResponse
{
public:
    explicit Response(int status) : status_(status) {}
    int getStatus() const override { return status_; }

private:
    const int status_;
};

} // namespace

bool HttpRequest::cancel()
{
    // The flag comes first: a thread that moves the request on looks at it afterwards, so one of the two sees the
    // other.
    if (canceled_.exchange(true))
        return false;
    const Stage stage = stage_;
    return stage == Stage::Queued || stage == Stage::Transferred;
}

void HttpRequest::transfer(Connection& connection, bool bypassCaches, int attempts,
                           std::chrono::milliseconds retryDelay)
{
    if (!isWanted())
        return;
    do {
        const std::optional<TransportFailure> failure = connection.get(url_, bypassCaches, *this);
        if (!failure)
            return;
        if (bodyBegun_ || --attempts <= 0)
            return fail(failure->cause, failure->systemError);
    } while (pause(retryDelay));
}

void HttpRequest::failWithCurrentException() noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        fail(e.what(), EIO);
    } catch (...) {
        fail("Unknown exception", EIO);
    }
}

void HttpRequest::deliverEndNotice()
{
    const CallbackScope scope;
    if (isCanceled())
        callback_.onCanceled(*this);
    else if (error_)
        callback_.onFailed(*this, *error_);
    else
        callback_.onCompleted(*this);
}

/// Puts a question to the callback, unless the request is cancelled. True when the transfer goes on.
template <class Question>
bool HttpRequest::ask(Question question) noexcept
{
    try {
        const CallbackScope scope;
        if (!isCanceled())
            question();
    } catch (...) {
        failWithCurrentException();
    }
    return !isCanceled() && !error_;
}

bool HttpRequest::onStatus(int status) noexcept
{
    // An attempt that repeats an accepted answer is not the callback's business.
    if (std::exchange(status_, status) == status)
        return true;
    return ask([&] {
        if (!callback_.acceptResponse(*this, Response(status)))
            fail("The server answered with status " + std::to_string(status), 0);
    });
}

bool HttpRequest::onBody(std::string_view bytes) noexcept
{
    bodyBegun_ = true;
    return ask([&] {
        if (!callback_.onData(*this, bytes))
            canceled_ = true;
    });
}

bool HttpRequest::isWanted() noexcept
{
    return ask([&] {
        if (!callback_.isContinue())
            canceled_ = true;
    });
}

/// False when the request was stopped meanwhile.
bool HttpRequest::pause(std::chrono::milliseconds delay)
{
    do {
        std::this_thread::sleep_for(std::min(delay, Connection::kPollInterval));
        delay -= Connection::kPollInterval;
        if (!isWanted())
            return false;
    } while (delay.count() > 0);
    return true;
}

void HttpRequest::fail(std::string_view cause, int systemError) noexcept
{
    HttpError& error = error_.emplace();
    error.httpStatus = status_;
    error.systemError = systemError;
    try {
        error.text = "HTTP request '" + url_ + "' failed. " + std::string(cause);
    } catch (const std::bad_alloc&) {
        // A failure without a text is still a failure.
    }
}

} // namespace netcourier
