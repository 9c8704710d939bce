#pragma once

#include "Platform/Http/Connection.h"

#include <ortivel/TThreadSafeAddRefImpl.h>

#include <atomic>
#include <optional>
#include <string>

namespace netcourier {

struct HttpError final : IError
{
    const char* getText() const override { return text.c_str(); }
    int getHttpStatus() const override { return httpStatus; }
    int getSystemError() const override { return systemError; }

    std::string text;
    int httpStatus = 0;
    int systemError = 0;
};

/// One request and all the calls of its callback. The session decides when, and on which pool thread, each step runs.
class HttpRequest final : public ortivel::TThreadSafeAddRefImpl<IHttpRequest>, private Connection::Listener
{
public:
    enum class Stage
    {
        Created,
        Queued,
        Transferring,
        /// The outcome is known, and waits for a thread.
        Transferred,
        Ended,
    };

    /// `sessionClosing` cancels the request just as cancel() does. It must live until the end notice.
    HttpRequest(std::string url, IHttpLoaderCallback& callback, const std::atomic<bool>& sessionClosing)
        : url_(std::move(url)), callback_(callback), sessionClosing_(sessionClosing)
    {}

    /// Of the threads that try the same step, one succeeds; it alone then uses the request, until its next step.
    bool advance(Stage from, Stage to) { return stage_.compare_exchange_strong(from, to); }

    /// True when the request waits in a queue, from which it should now be taken early. Safe from any thread.
    bool cancel();

    bool isCanceled() const { return canceled_ || sessionClosing_; }

    /// Fetches the body into the callback and keeps the outcome. Throws when libcurl cannot be set up.
    void transfer(Connection& connection, bool bypassCaches, int attempts, std::chrono::milliseconds retryDelay);

    /// Makes the exception being handled the outcome.
    void failWithCurrentException() noexcept;

    void deliverEndNotice();

private:
    bool onStatus(int status) noexcept override;
    bool onBody(std::string_view bytes) noexcept override;
    bool isWanted() noexcept override;

    template <class Question>
    bool ask(Question question) noexcept;

    bool pause(std::chrono::milliseconds delay);
    void fail(std::string_view cause, int systemError) noexcept;

    const std::string url_;
    IHttpLoaderCallback& callback_;
    const std::atomic<bool>& sessionClosing_;
    std::atomic<Stage> stage_{Stage::Created};
    std::atomic<bool> canceled_{false};

    int status_ = 0;
    bool bodyBegun_ = false;
    std::optional<HttpError> error_;
};

} // namespace netcourier
