/*
 * Answers HTTP requests from a folder and alters the answers as registered faults ask. One thread
 * accepts, and each connection gets its own thread in serve(), where httplib parses a request and
 * calls answer(). There the request is recorded, a fault is taken from the rules and the body is
 * handed over as a content provider. Rules, records, open sockets and the release counter share
 * one mutex, and one condition variable wakes whoever waits for a request, a release or the end.
 */
#include "support/ArchiveServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace ortivel::test {
namespace {

constexpr std::chrono::seconds kPatience{60};
constexpr std::time_t kSocketTimeoutSeconds = 3600;
constexpr int kOk = 200;
constexpr int kNotFound = 404;
constexpr const char* kContentType = "application/octet-stream";

// A held-back answer blocks its own thread. In a fixed pool, a few of them would leave new
// connections unserved. Finished threads stay in the vector until shutdown() clears it, which
// joins them.
class ThreadPerConnection final : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> serve) override { threads_.emplace_back(std::move(serve)); }
    void shutdown() override { threads_.clear(); }

private:
    std::vector<std::jthread> threads_;
};

std::optional<std::string> readServedFile(const std::string& folder, const std::string& path)
{
    const std::ifstream file(folder + path, std::ios::binary);
    if (!file || path.find("/../") != std::string::npos)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

} // namespace

// httplib speaks the protocol. The connections are run here, because its own loop can neither drop one unanswered
// nor stop before the idle ones have timed out.
class ArchiveServer::Impl final : private httplib::Server
{
public:
    explicit Impl(std::string folder) : folder_(std::move(folder))
    {
        std::signal(SIGPIPE, SIG_IGN);
        // Runs before the handler is set, so the warm-up request does not reach answer() and stays
        // out of the records.
        warmUp();
        new_task_queue = [] { return new ThreadPerConnection; };
        set_tcp_nodelay(true);
        // The default options let two servers share a port.
        set_socket_options([](socket_t) {});
        set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            answer(request, response);
            return HandlerResponse::Handled;
        });
        port = bind_to_any_port(kHost);
        // httplib's backlog of five would make a burst of connections wait for a retransmission.
        if (port < 0 || ::listen(svr_sock_, SOMAXCONN) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        acceptor_ = std::jthread([this] { listen_after_bind(); });
    }

    ~Impl() override
    {
        // The lock ends with this body, before the members are destroyed. Joining acceptor_ waits
        // for the connection threads, and these need the mutex to leave serve().
        const std::lock_guard lock(mutex);
        stopping_ = true;
        ::shutdown(svr_sock_, SHUT_RDWR);
        for (const auto& connection : socketsByClientPort_)
            ::shutdown(connection.second, SHUT_RDWR);
        changed.notify_all();
    }

    /// The caller holds the mutex.
    std::size_t count(const std::string& path) const
    {
        return std::ranges::count_if(requests, [&](const Request& r) { return path == kAnyPath || r.path == path; });
    }

    struct Rule
    {
        Fault fault;
        std::size_t timesLeft;
    };

    int port = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Rule> rules;
    std::vector<Request> requests;
    // A counter, not a flag: a held answer compares it with the value at its request's arrival.
    // With 2 on arrival, the next release makes it 3 and frees the answer, while a request held
    // later starts from 3.
    std::size_t releases = 0;

private:
    // The first request initialises statics inside httplib, whose guards ThreadSanitizer cannot see.
    void warmUp()
    {
        httplib::detail::BufferStream stream;
        static_cast<httplib::Stream&>(stream).write("GET /?a=b HTTP/1.1\r\nHost: a\r\n\r\n");
        bool closed = false;
        process_request(stream, false, closed, nullptr);
    }

    bool process_and_close_socket(socket_t socket) override
    {
        httplib::detail::process_client_socket(socket, kSocketTimeoutSeconds, 0, kSocketTimeoutSeconds, 0,
                                               [this](httplib::Stream& stream) { return serve(stream); });
        return httplib::detail::close_socket(socket) == 0;
    }

    bool serve(httplib::Stream& stream)
    {
        std::string address;
        int clientPort = 0;
        stream.get_remote_ip_and_port(address, clientPort);

        std::unique_lock lock(mutex);
        // Registering and reading stopping_ under one lock leaves no gap: the destructor either
        // finds this socket in the map, or has already set stopping_ and the loop does not start.
        const auto connection = socketsByClientPort_.emplace(clientPort, stream.socket());
        bool closed = stopping_;
        lock.unlock();
        while (!closed && process_request(stream, false, closed, nullptr)) {
        }
        lock.lock();
        // Erased before process_and_close_socket() closes the descriptor. Otherwise hangUp() or
        // the destructor could shut down a number that the system has since given to another
        // socket.
        socketsByClientPort_.erase(connection);
        return true;
    }

    void answer(const httplib::Request& request, httplib::Response& response)
    {
        std::unique_lock lock(mutex);
        requests.push_back(
            {request.target, request.path, {request.headers.begin(), request.headers.end()}, request.remote_port});
        changed.notify_all();
        const Fault fault = takeFault(request.path);
        // Remembers the counter under the same lock that recorded the request. A release() that
        // follows waitForRequest() therefore counts, even if a stalled answer has not reached its
        // half yet.
        const auto released = [this, before = releases] { return stopping_ || releases != before; };

        // Only the end of the server cuts the latency short; release() does not.
        if (fault.latency.count() > 0)
            changed.wait_for(lock, fault.latency, [this] { return stopping_; });
        if (fault.flow == Fault::Flow::Silence)
            changed.wait(lock, released);
        if (fault.flow == Fault::Flow::HangUp)
            hangUp(request.remote_port);
        lock.unlock();

        // Content from the fault replaces the file, which is then not read. With statusCode 503
        // and no content, an existing file is sent under 503, and a missing one gives 503 without
        // a body.
        std::optional<std::string> body = fault.content ? fault.content : readServedFile(folder_, request.path);
        response.status = fault.statusCode.value_or(body ? kOk : kNotFound);
        if (!fault.location.empty())
            response.set_header("Location", fault.location);
        // BreakOff and Stall act in the content provider, so they do nothing to an answer without
        // a body.
        if (!body || body->empty())
            return;

        const std::size_t size = body->size();
        response.set_content_provider(size, kContentType, provide(std::move(*body), fault.flow, released));
    }

    httplib::ContentProvider provide(std::string body, Fault::Flow flow, std::function<bool()> released)
    {
        // httplib has announced the full size by now, so returning false ends the connection with
        // bytes still owed. The offset and length are ignored, as one call writes the whole body.
        return [this, body = std::move(body), flow, released = std::move(released)](std::size_t, std::size_t,
                                                                                    httplib::DataSink& sink) {
            if (flow != Fault::Flow::BreakOff && flow != Fault::Flow::Stall)
                return sink.write(body.data(), body.size());

            // Rounded down: of 5 bytes, 2 go first and 3 after the release.
            const std::size_t half = body.size() / 2;
            if (!sink.write(body.data(), half) || flow == Fault::Flow::BreakOff)
                return false;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, released);
            }
            return sink.write(body.data() + half, body.size() - half);
        };
    }

    void hangUp(int clientPort)
    {
        const auto [first, last] = socketsByClientPort_.equal_range(clientPort);
        std::for_each(first, last, [](const auto& connection) { ::shutdown(connection.second, SHUT_RDWR); });
    }

    // The caller holds the mutex. The result is a copy, so later changes to the rules do not touch
    // an answer under way. A rule for the path with 2 times left serves two requests; the third
    // falls through to kAnyPath.
    Fault takeFault(const std::string& path)
    {
        for (const std::string& key : {path, std::string(kAnyPath)}) {
            const auto rule = rules.find(key);
            if (rule != rules.end() && rule->second.timesLeft > 0) {
                --rule->second.timesLeft;
                return rule->second.fault;
            }
        }
        return {};
    }

    const std::string folder_;
    std::multimap<int, socket_t> socketsByClientPort_;
    bool stopping_ = false;
    // Last, so that it is joined while the rest still exists.
    std::jthread acceptor_;
};

ArchiveServer::ArchiveServer(std::string folder) : impl_(std::make_unique<Impl>(std::move(folder))) {}

ArchiveServer::~ArchiveServer() = default;

int ArchiveServer::port() const
{
    return impl_->port;
}

void ArchiveServer::misbehave(const std::string& path, Fault fault, std::size_t times)
{
    const std::lock_guard lock(impl_->mutex);
    impl_->rules.insert_or_assign(path, Impl::Rule{std::move(fault), times});
}

void ArchiveServer::release()
{
    const std::lock_guard lock(impl_->mutex);
    // Requests yet to come are not held either, but still get the rule's status, content and
    // latency while its times last.
    for (auto& rule : impl_->rules) {
        Fault::Flow& flow = rule.second.fault.flow;
        if (flow == Fault::Flow::Silence || flow == Fault::Flow::Stall)
            flow = Fault::Flow::Whole;
    }
    ++impl_->releases;
    impl_->changed.notify_all();
}

void ArchiveServer::behave()
{
    {
        // The block gives the mutex back before release() locks it again, as it is not recursive.
        // Clearing first keeps a request that arrives in between from picking up an old fault.
        const std::lock_guard lock(impl_->mutex);
        impl_->rules.clear();
    }
    release();
}

std::vector<ArchiveServer::Request> ArchiveServer::requests() const
{
    const std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::size_t ArchiveServer::requestCount(const std::string& path) const
{
    const std::lock_guard lock(impl_->mutex);
    return impl_->count(path);
}

void ArchiveServer::clearRequests()
{
    const std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

bool ArchiveServer::waitForRequest(const std::string& path, std::size_t count) const
{
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, kPatience, [&] { return impl_->count(path) >= count; });
}

} // namespace ortivel::test
