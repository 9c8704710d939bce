#pragma once

#include "Platform/Http/IHttpLoaderCallback.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

class CProxyConfig;

namespace netcourier {

/// Fetches files from one server, up to 8 at a time on connections that it reuses. Redirects are not followed.
///
/// Requests take their turns in the order of start(). End notices run in parallel with each other and with the
/// transfers, on a bounded number of threads: when they fall behind, the transfers wait. Only callbacks that block get
/// further threads. Every operation is safe from any thread and any callback, and none calls back on the caller's
/// thread.
class IHttpLoaderSession
{
public:
    /// `url` is the path and query, already percent-encoded. The callback is not owned and must live from start() until
    /// the end notice is entered. A request that is never started gets no notice.
    virtual HttpRequestPtr createRequest(std::string url, IHttpLoaderCallback& callback) = 0;

    /// Queues a request of this session, which holds it until its end notice has returned. That notice may come before
    /// start() returns. A second start does nothing. Throws std::system_error, and then no notice comes, when no thread
    /// can be started.
    virtual void start(IHttpRequest& request) = 0;

    /// Makes the request end promptly in onCanceled(), unless its end notice is already being delivered. It does not
    /// wait. A request that is cancelled before start() gets that notice when it is started.
    virtual void cancel(IHttpRequest& request) = 0;

    /// The same as cancel(), for callers that will not wait for the notice either.
    void cancelAsync(IHttpRequest& request) { cancel(request); }

    /// Makes the transfers from now on tell caches to ask the server.
    virtual void setCachingDisabled(bool disabled) = 0;

    /// Cancels what is left, waits for the end notices, joins the threads and destroys the session. Called from a
    /// callback, it waits for all but that callback's request.
    virtual void release() = 0;

protected:
    virtual ~IHttpLoaderSession() = default;
};

struct SessionReleaser
{
    void operator()(IHttpLoaderSession* session) const { session->release(); }
};

using HttpSessionPtr = std::unique_ptr<IHttpLoaderSession, SessionReleaser>;

/// How often a request is tried. Only a transport failure before the first byte of the body leads to another attempt.
struct ErrorHandlingPolicy
{
    int attempts = 1;
};

constexpr ErrorHandlingPolicy createDefaultErrorHandlingPolicy(int attempts)
{
    return {attempts};
}

/// What only tests change.
struct SessionOptions
{
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(15);
    /// How long an attempt may go without a byte from the server.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
    /// The pause before another attempt.
    std::chrono::milliseconds retryDelay{100};
    /// How long blocked callbacks may hold up every waiting request before a thread is added.
    std::chrono::milliseconds patience{250};
    /// The certificates to trust in place of the system's store.
    std::string caFile;
};

/// A session that starts no thread and opens no connection before its first request.
///
/// `protocol` is "http", "https", "http://" or "https://" in any case, or empty for http; for any other this throws
/// std::invalid_argument with a text for the user. `proxy` is copied and may be null; the environment's is never used.
HttpSessionPtr createHttpLoaderSession(std::string_view protocol, std::string_view host, int port,
                                       const CProxyConfig* proxy, ErrorHandlingPolicy policy,
                                       const SessionOptions& options = {});

} // namespace netcourier
