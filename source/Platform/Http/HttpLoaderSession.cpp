#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/IHttpLoaderSession.h"
#include "Platform/Os/WorkerPool.h"

#include <ortivel/CProxyConfig.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace netcourier {
namespace {

using ortivel::WorkerPool;
using Stage = HttpRequest::Stage;

constexpr std::size_t kParallelTransfers = 8;
constexpr std::size_t kParallelNotices = 8;
constexpr std::size_t kParallelCancelNotices = 2;
/// Somebody is usually waiting for the notice of a cancelled request.
constexpr std::chrono::milliseconds kCancelPatience{20};

/// A request passes through two pools, one for its transfer and one for its end notice. A cancel takes it out of either
/// queue into a third, where nothing else can be ahead of it; the job that it leaves behind finds nothing to do.
class HttpLoaderSession final : public IHttpLoaderSession, public std::enable_shared_from_this<HttpLoaderSession>
{
public:
    static HttpSessionPtr create(Route route, ErrorHandlingPolicy policy)
    {
        const auto session = std::make_shared<HttpLoaderSession>(std::move(route), policy);
        session->self_ = session;
        return HttpSessionPtr(session.get());
    }

    HttpLoaderSession(Route route, ErrorHandlingPolicy policy) : route_(std::move(route)), policy_(policy) {}

    HttpRequestPtr createRequest(std::string url, IHttpLoaderCallback& callback) override
    {
        return {new HttpRequest(std::move(url), callback, closing_), false};
    }

    void start(IHttpRequest& handle) override
    {
        // Once it is queued the request may end, and its notice drop the caller's reference or release the session.
        const auto session = shared_from_this();
        const boost::intrusive_ptr<HttpRequest> request(&static_cast<HttpRequest&>(handle));
        if (!request->advance(Stage::Created, Stage::Queued))
            return;
        if (request->isCanceled() && post(*cancelNotices_, &HttpLoaderSession::end, *request))
            return;
        if (!post(*transfers_, &HttpLoaderSession::transfer, *request) &&
            request->advance(Stage::Queued, Stage::Created))
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "Cannot start a thread for the HTTP request");
    }

    void cancel(IHttpRequest& handle) override
    {
        const auto session = shared_from_this();
        const boost::intrusive_ptr<HttpRequest> request(&static_cast<HttpRequest&>(handle));
        // Should no thread be had, the request ends when its turn comes.
        if (request->cancel())
            post(*cancelNotices_, &HttpLoaderSession::end, *request);
    }

    void setCachingDisabled(bool disabled) override { cachingDisabled_ = disabled; }

    void release() override
    {
        closing_ = true;
        // In the order in which they hand on their requests.
        transfers_->stop();
        notices_->stop();
        cancelNotices_->stop();
        // Now, because a callback that calls this keeps the rest of the session alive a little longer.
        idleConnections_.clear();
        const auto last = std::move(self_);
    }

private:
    using Step = void (HttpLoaderSession::*)(HttpRequest&);

    /// The job holds the session too, since a callback may release it.
    bool post(WorkerPool& pool, Step step, HttpRequest& request) noexcept
    {
        try {
            return pool.post([session = shared_from_this(), step, held = boost::intrusive_ptr<HttpRequest>(&request)] {
                (*session.*step)(*held);
            });
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void transfer(HttpRequest& request)
    {
        if (!request.advance(Stage::Queued, Stage::Transferring))
            return;
        try {
            std::unique_ptr<Connection> connection = takeConnection();
            request.transfer(*connection, cachingDisabled_, policy_.attempts, route_.options.retryDelay);
            keepConnection(std::move(connection));
        } catch (...) {
            request.failWithCurrentException();
        }
        request.advance(Stage::Transferring, Stage::Transferred);

        if (!post(request.isCanceled() ? *cancelNotices_ : *notices_, &HttpLoaderSession::end, request))
            end(request);
        // No further transfer until the notices have caught up: each one that waits holds a download.
        notices_->waitForRoom();
    }

    /// Does nothing when another thread has the request, or has ended it.
    void end(HttpRequest& request)
    {
        if ((request.isCanceled() && request.advance(Stage::Queued, Stage::Ended)) ||
            request.advance(Stage::Transferred, Stage::Ended))
            request.deliverEndNotice();
    }

    std::unique_ptr<Connection> takeConnection()
    {
        std::unique_lock lock(connectionsMutex_);
        if (idleConnections_.empty()) {
            lock.unlock();
            return std::make_unique<Connection>(route_);
        }
        // The one used last is the likeliest to be still open.
        std::unique_ptr<Connection> connection = std::move(idleConnections_.back());
        idleConnections_.pop_back();
        return connection;
    }

    void keepConnection(std::unique_ptr<Connection> connection)
    {
        const std::lock_guard lock(connectionsMutex_);
        if (idleConnections_.size() < kParallelTransfers)
            idleConnections_.push_back(std::move(connection));
    }

    const Route route_;
    const ErrorHandlingPolicy policy_;
    std::atomic<bool> cachingDisabled_{false};
    std::atomic<bool> closing_{false};

    std::mutex connectionsMutex_;
    std::vector<std::unique_ptr<Connection>> idleConnections_;

    const std::shared_ptr<WorkerPool> transfers_ =
        std::make_shared<WorkerPool>(kParallelTransfers, route_.options.patience);
    const std::shared_ptr<WorkerPool> notices_ =
        std::make_shared<WorkerPool>(kParallelNotices, route_.options.patience);
    const std::shared_ptr<WorkerPool> cancelNotices_ =
        std::make_shared<WorkerPool>(kParallelCancelNotices, kCancelPatience);

    /// The owner's share, which release() gives up.
    std::shared_ptr<HttpLoaderSession> self_;
};

std::string schemeOf(std::string_view protocol)
{
    std::string scheme;
    for (const char c : protocol)
        scheme += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;

    if (scheme.empty() || scheme == "http" || scheme == "http://")
        return "http://";
    if (scheme == "https" || scheme == "https://")
        return "https://";
    throw std::invalid_argument("Unsupported protocol '" + std::string(protocol) + "'. Use http or https.");
}

} // namespace

HttpSessionPtr createHttpLoaderSession(std::string_view protocol, std::string_view host, int port,
                                       const CProxyConfig* proxy, ErrorHandlingPolicy policy,
                                       const SessionOptions& options)
{
    Route route;
    route.origin = schemeOf(protocol) + std::string(host) + ':' + std::to_string(port);
    route.options = options;
    if (proxy && proxy->mode == CProxyConfig::Manual && proxy->proxy) {
        route.proxy = proxy->proxy;
        route.proxyUser = proxy->user ? proxy->user : "";
        route.proxyPassword = proxy->password ? proxy->password : "";
    }
    return HttpLoaderSession::create(std::move(route), policy);
}

} // namespace netcourier
