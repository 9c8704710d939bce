#include "Platform/Http/Connection.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

static_assert(CURL_AT_LEAST_VERSION(7, 87, 0), "An older libcurl lets its TLS library raise SIGPIPE in the host");

namespace netcourier {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kReceiveBufferSize = 128 * 1024;

void check(CURLcode code)
{
    if (code != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(code));
}

void check(CURLMcode code)
{
    if (code != CURLM_OK)
        throw std::runtime_error(curl_multi_strerror(code));
}

template <class Handle, class Deleter>
std::unique_ptr<Handle, Deleter> own(Handle* handle, Deleter deleter)
{
    if (!handle)
        throw std::runtime_error("Cannot set up libcurl");
    return {handle, deleter};
}

/// Never undone, since the host may use libcurl as well.
void initialiseCurl()
{
    static const CURLcode outcome = curl_global_init(CURL_GLOBAL_DEFAULT);
    check(outcome);
}

auto escape(const std::string& text)
{
    return own(curl_easy_escape(nullptr, text.c_str(), 0), curl_free);
}

curl_socket_t openSocket(void*, curlsocktype, curl_sockaddr* address)
{
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

/// Whether the socket is one of a pair made by socketpair(): local, and without a name at either end.
bool isOfSocketPair(int descriptor)
{
    const auto isUnnamed = [descriptor](auto getName) {
        sockaddr_un address{};
        socklen_t size = sizeof address;
        return getName(descriptor, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
               address.sun_family == AF_UNIX && size == sizeof address.sun_family;
    };
    return isUnnamed(getsockname) && isUnnamed(getpeername);
}

/// The socket pairs of the process that a program run by the host would inherit, in ascending order.
std::vector<int> findInheritedSocketPairs()
{
    std::vector<int> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        int descriptor = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), descriptor).ec == std::errc() &&
            fcntl(descriptor, F_GETFD) == 0 && isOfSocketPair(descriptor))
            found.push_back(descriptor);
    }
    std::ranges::sort(found);
    return found;
}

/// libcurl gives each multi handle a socket pair to wake it with, and leaves it to be inherited by every program that
/// the host runs. It is the one pair that appears meanwhile; should a thread of the host make another at the same
/// moment, nothing is marked, since the two cannot be told apart.
CURLM* createMultiHandle()
{
    constexpr std::size_t kWakeUpSockets = 2;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);

    const std::vector<int> before = findInheritedSocketPairs();
    CURLM* const multi = curl_multi_init();
    std::vector<int> added;
    std::ranges::set_difference(findInheritedSocketPairs(), before, std::back_inserter(added));
    if (added.size() == kWakeUpSockets) {
        for (const int descriptor : added)
            fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    }
    return multi;
}

} // namespace

/// A transfer on a multi handle can be left at any moment, and the handle keeps the connection.
struct Connection::Handles
{
    Handles()
    {
        if (!curl_slist_append(noCacheHeaders.get(), "Pragma: no-cache"))
            throw std::bad_alloc();
        check(curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, 1L));
    }

    template <class Value>
    void set(CURLoption option, Value value)
    {
        check(curl_easy_setopt(easy.get(), option, value));
    }

    int get(CURLINFO info) const
    {
        long value = 0;
        curl_easy_getinfo(easy.get(), info, &value);
        return static_cast<int>(value);
    }

    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> noCacheHeaders =
        own(curl_slist_append(nullptr, "Cache-Control: no-cache"), curl_slist_free_all);
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi = own(createMultiHandle(), curl_multi_cleanup);
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy = own(curl_easy_init(), curl_easy_cleanup);
};

class Connection::Attempt
{
public:
    Attempt(Handles& handles, Listener& listener) : handles_(handles), listener_(listener)
    {
        handles_.set(CURLOPT_HEADERFUNCTION, onHeaderLine);
        handles_.set(CURLOPT_HEADERDATA, this);
        handles_.set(CURLOPT_WRITEFUNCTION, onBody);
        handles_.set(CURLOPT_WRITEDATA, this);
        check(curl_multi_add_handle(handles_.multi.get(), handles_.easy.get()));
    }

    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;
    ~Attempt() { curl_multi_remove_handle(handles_.multi.get(), handles_.easy.get()); }

    std::optional<TransportFailure> run(std::chrono::milliseconds stallTimeout)
    {
        CURLM* const multi = handles_.multi.get();
        do {
            int count = 0;
            check(curl_multi_perform(multi, &count));
            if (ended_)
                break;
            if (const CURLMsg* const done = curl_multi_info_read(multi, &count))
                return failureOf(done->data.result);
            if (Clock::now() - lastHeardAt_ >= stallTimeout)
                return failureOf(CURLE_OPERATION_TIMEDOUT);
            check(curl_multi_poll(multi, nullptr, 0, kPollInterval.count(), nullptr));
        } while (listener_.isWanted());
        return std::nullopt;
    }

private:
    static std::size_t onHeaderLine(char* bytes, std::size_t, std::size_t size, void* attempt)
    {
        auto& self = *static_cast<Attempt*>(attempt);
        const std::string_view line(bytes, size);
        if (!self.headEnded_ && (line == "\r\n" || line == "\n")) {
            // A status below 200 is an interim answer.
            const int status = self.handles_.get(CURLINFO_RESPONSE_CODE);
            self.headEnded_ = status >= kHttpOk;
            self.ended_ = self.headEnded_ && !self.listener_.onStatus(status);
        }
        self.lastHeardAt_ = Clock::now();
        return size;
    }

    static std::size_t onBody(char* bytes, std::size_t, std::size_t size, void* attempt)
    {
        // What has already arrived of an unwanted body is skipped: after a short error page that saves the connection.
        auto& self = *static_cast<Attempt*>(attempt);
        if (self.headEnded_ && !self.ended_ && size > 0)
            self.ended_ = !self.listener_.onBody({bytes, size});
        self.lastHeardAt_ = Clock::now();
        return size;
    }

    /// Only libcurl's fixed texts are used: its detailed ones may quote the proxy's address, password included.
    std::optional<TransportFailure> failureOf(CURLcode result) const
    {
        if (result == CURLE_OK && headEnded_)
            return std::nullopt;
        // To libcurl an answer that breaks off inside its head is a whole one without a body.
        if (result == CURLE_OK)
            result = CURLE_PARTIAL_FILE;

        TransportFailure failure{curl_easy_strerror(result), result == CURLE_OPERATION_TIMEDOUT ? ETIMEDOUT : EIO};
        if (const int error = handles_.get(CURLINFO_OS_ERRNO); result == CURLE_COULDNT_CONNECT && error != 0)
            failure.systemError = error;
        if (const int status = handles_.get(CURLINFO_HTTP_CONNECTCODE); status > kHttpOk)
            failure.cause = "The proxy answered with status " + std::to_string(status);
        return failure;
    }

    Handles& handles_;
    Listener& listener_;
    Clock::time_point lastHeardAt_ = Clock::now();
    bool headEnded_ = false;
    /// The listener wants no more.
    bool ended_ = false;
};

Connection::Connection(const Route& route) : route_(route)
{
    initialiseCurl();
    handles_ = std::make_unique<Handles>();
    Handles& curl = *handles_;

    curl.set(CURLOPT_PROTOCOLS_STR, "http,https");
    curl.set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
    curl.set(CURLOPT_NOSIGNAL, 1L);
    curl.set(CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl.set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl.set(CURLOPT_CONNECTTIMEOUT_MS, long{route.options.connectTimeout.count()});
    // Without this a cancel or a time-out would wait for a name server that does not answer.
    curl.set(CURLOPT_QUICK_EXIT, 1L);

    // Set even when empty, or libcurl would look in the environment.
    curl.set(CURLOPT_PROXY, route.proxy.c_str());
    curl.set(CURLOPT_NOPROXY, "");
    curl.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!route.proxyUser.empty()) {
        // libcurl percent-decodes both.
        curl.set(CURLOPT_PROXYUSERNAME, escape(route.proxyUser).get());
        curl.set(CURLOPT_PROXYPASSWORD, escape(route.proxyPassword).get());
    }

    if (!route.options.caFile.empty()) {
        curl.set(CURLOPT_CAINFO, route.options.caFile.c_str());
        curl.set(CURLOPT_CAPATH, nullptr);
    }
}

Connection::~Connection() = default;

std::optional<TransportFailure> Connection::get(const std::string& url, bool bypassCaches, Listener& listener)
{
    // Without the '/' the URL would run on from the port, and could name another host.
    handles_->set(CURLOPT_URL, (route_.origin + (url.starts_with('/') ? "" : "/") + url).c_str());
    handles_->set(CURLOPT_HTTPHEADER, bypassCaches ? handles_->noCacheHeaders.get() : nullptr);
    return Attempt(*handles_, listener).run(route_.options.stallTimeout);
}

} // namespace netcourier
