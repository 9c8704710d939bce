/*
 * Tests what travels between a session and a server: whole bodies, errors and their retries,
 * headers, proxies and TLS. Most tests set a fault on the archive server, start a request and
 * compare its outcome and fields with a table. RawPort stands in where an answer has to be
 * malformed or a connection refused. Options and proxy are passed when a session is created, so a
 * test that changes them calls connect() again before its next request.
 */
#include "Platform/HttpFixture.h"

#include "support/Nginx.h"
#include "support/Tinyproxy.h"

#include <ortivel/CProxyConfig.h>

#include <filesystem>
#include <set>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using HttpTransfer = HttpFixture;

/// A bare port of the loopback interface, which refuses connections until it is given an answer.
class RawPort
{
public:
    RawPort()
    {
        // The port stays 0, so bind() picks a free one and getsockname() reads it back. Without
        // listen() the port is reserved but refuses clients.
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address_;
        EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address_), size), 0);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address_), &size);
    }

    ~RawPort()
    {
        // The order matters: the shutdown wakes the thread from accept(), the assignment joins it,
        // and only then is the descriptor closed, so its number cannot be reused while the thread
        // still needs it.
        shutdown(socket_, SHUT_RDWR);
        server_ = {};
        close(socket_);
    }

    int number() const { return ntohs(address_.sin_port); }

    /// Sends the bytes to every client and hangs up.
    void answer(std::string bytes)
    {
        // Listens before the thread runs, so a client that connects right after this call is
        // queued and not refused.
        listen(socket_, SOMAXCONN);
        server_ = std::jthread([this, bytes = std::move(bytes)] {
            for (int client; (client = accept(socket_, nullptr, nullptr)) >= 0; close(client)) {
                char request[4096];
                // Reads the request first, because closing a socket with unread data can reset the
                // connection and lose the answer.
                recv(client, request, sizeof request, 0);
                send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
        });
    }

private:
    const int socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address_{};
    std::jthread server_;
};

/// The descriptors that a program which the host runs would inherit, but for those of the test's own server.
std::set<int> descriptorsKeptAcrossExec(const ArchiveServer& server)
{
    // The listener and the connections it accepted have the server's port as their local one. The
    // session's own sockets have it at the far end, so they are still counted.
    const auto isServers = [&](int descriptor) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        return getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
               address.sin_family == AF_INET && ntohs(address.sin_port) == server.port();
    };
    std::set<int> kept;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename());
        // Fails for a descriptor that was closed since the directory was read, which is then
        // skipped.
        const int flags = fcntl(descriptor, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0 && !isServers(descriptor))
            kept.insert(descriptor);
    }
    return kept;
}

TEST_F(HttpTransfer, DeliversBodiesWholeAndInOrderOverOneConnection)
{
    // The running numbers reveal a lost or misplaced piece, and the zero bytes a body that is
    // treated as a C string.
    std::string large;
    for (int i = 0; large.size() < 2'000'000; ++i)
        large += std::to_string(i) + '\0';
    writeFile(folder / "a b", large);
    writeFile(folder / "empty", "");

    const std::pair<const char*, std::string> cases[] = {{"/a%20b?1=-2", large}, {"/empty", ""}, {"file", "content"}};
    for (const auto& [url, body] : cases) {
        const Download& download = start(url);
        ASSERT_EQ(download.outcome(), "completed") << url;
        EXPECT_EQ(download.responses, 1);
        // Compared outside the macro, so that a failure does not print two megabytes.
        EXPECT_TRUE(download.body == body) << url;
    }
    EXPECT_EQ(server.requests().front().target, "/a%20b?1=-2");
    EXPECT_EQ(server.requests().front().clientPort, server.requests().back().clientPort);
}

TEST_F(HttpTransfer, FailuresAreToldApartAndRetriedOnlyBeforeTheBody)
{
    // The session allows three attempts, but only the hang-up uses them. A status is a final
    // answer, and the break-off has already delivered "con", which a repeat would deliver again.
    // The stalling 404 must fail on its status alone, since the stall timeout is an hour.
    const struct
    {
        const char* name;
        Fault fault;
        std::size_t attempts;
        int httpStatus;
        bool hasSystemError;
        const char* body;
    } cases[] = {
        {"404", Fault::status(404), 1, 404, false, ""},
        {"500", Fault::status(500), 1, 500, false, ""},
        {"404 that stalls", {.flow = Fault::Flow::Stall, .statusCode = 404}, 1, 404, false, ""},
        {"redirect", Fault::redirect("/file"), 1, 302, false, ""},
        {"hang-up", Fault::hangUp(), 3, 0, true, ""},
        {"break-off", Fault::breakOff(), 1, 200, true, "con"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connect();
        server.clearRequests();
        server.misbehave("/file", c.fault);
        const Download& download = start("/file");
        ASSERT_EQ(download.outcome(), "failed");
        EXPECT_EQ(server.requestCount(), c.attempts);
        EXPECT_EQ(download.httpStatus, c.httpStatus);
        EXPECT_EQ(download.systemError != 0, c.hasSystemError);
        EXPECT_EQ(download.body, c.body);
        EXPECT_THAT(download.errorText, HasSubstr("/file"));
    }
}

TEST_F(HttpTransfer, TheThirdAttemptMaySucceedUnnoticed)
{
    // Two attempts break off before the callback has been given any of the body, so they can be
    // repeated without its knowledge: it sees one response and no "x".
    server.misbehave("/file", {.flow = Fault::Flow::BreakOff, .content = "x"}, 2);
    const Download& download = start("/file");
    ASSERT_EQ(download.outcome(), "completed");
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(download.responses, 1);
    EXPECT_EQ(download.body, "content");
}

TEST_F(HttpTransfer, ASilentOrStalledServerTimesOut)
{
    options.stallTimeout = 50ms;
    connect();
    server.misbehave("/file", Fault::stall());
    start("/silent");
    start("/file");
    expectAll("failed");
    for (const Download& download : downloads)
        EXPECT_EQ(download.systemError, ETIMEDOUT);
}

TEST_F(HttpTransfer, OnlyAWholeAnswerCompletes)
{
    // The 103 is an interim answer and is skipped. The third answer lacks the closing chunk of
    // length 0, so the hang-up is not taken for its end.
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP/1.1 103 Early Hints\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab", "completed"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", "completed"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n", "failed"},
        {"HTTP/1.1 200 OK\r\nContent-Le", "failed"},
        {"this is not HTTP\r\n\r\n", "failed"},
    };
    for (const auto& [answer, outcome] : cases) {
        RawPort port;
        port.answer(answer);
        connect("http", ArchiveServer::kHost, port.number());
        EXPECT_EQ(start("/").outcome(), outcome) << answer;
    }
}

TEST_F(HttpTransfer, AProgramThatTheHostRunsInheritsNoDescriptor)
{
    // Gives the silent requests something to deliver once the server lets go of them.
    writeFile(folder / "silent", "late");
    const std::set<int> before = descriptorsKeptAcrossExec(server);
    // Requests at once, for several connections, which stay open afterwards.
    occupyEveryConnection();
    server.release();
    expectAll("completed");
    // A subset and not an equal set, because descriptors from before may have been closed
    // meanwhile.
    EXPECT_THAT(descriptorsKeptAcrossExec(server), testing::IsSubsetOf(before));
}

TEST_F(HttpTransfer, OnlyHttpAndHttpsMakeASession)
{
    for (const char* protocol : {"http", "HTTP://"}) {
        connect(protocol, ArchiveServer::kHost, server.port());
        EXPECT_EQ(start("/file").outcome(), "completed");
    }
    // These are refused when the session is created, before there is any request, and the message
    // quotes the protocol.
    for (const char* protocol : {"ftp", "file://", "https:", "http://other/"})
        EXPECT_THAT([&] { connect(protocol, "host", 80); },
                    testing::ThrowsMessage<std::invalid_argument>(HasSubstr(protocol)));
}

TEST_F(HttpTransfer, TheCachingSwitchSendsNoCacheHeaders)
{
    // Waits for the end, so that this request is sent before the switch is thrown.
    start("/file").outcome();
    session->setCachingDisabled(true);
    start("/file").outcome();

    const auto requests = server.requests();
    for (const char* header : {"Cache-Control", "Pragma"}) {
        EXPECT_FALSE(requests.at(0).headers.contains(header));
        EXPECT_EQ(requests.at(1).headers.at(header), "no-cache");
    }
}

TEST_F(HttpTransfer, TheProxyComesFromItsConfigAndNeverFromTheEnvironment)
{
    const RawPort closed;
    // Nothing listens on this port, so a session that followed the variable would fail. Clearing
    // no_proxy makes sure that it cannot hide this.
    setenv("http_proxy", ("127.0.0.1:" + std::to_string(closed.number())).c_str(), 1);
    unsetenv("no_proxy");
    const CProxyConfig direct;
    const CProxyConfig empty("", nullptr, nullptr);
    for (const CProxyConfig* proxy : {&direct, &empty}) {
        connect(proxy);
        EXPECT_EQ(start("/file").outcome(), "completed");
    }

    setenv("no_proxy", "*", 1);
    // The test's server plays the proxy. The colon, the at sign and the percent sequence in the
    // password have a meaning in URLs, but must arrive as written.
    auto original =
        std::make_unique<CProxyConfig>(("127.0.0.1:" + std::to_string(server.port())).c_str(), "me", "p:@%41");
    // The copy is made before the assignment destroys its source, so it must own its strings. The
    // reset after connect() asks the same of the session.
    original = std::make_unique<CProxyConfig>(*original);
    connect("http", "archive.invalid", 81, original.get());
    original.reset();
    server.misbehave(ArchiveServer::kAnyPath, Fault::body("relayed"));
    EXPECT_EQ(start("/file").outcome(), "completed");
    // A client names the whole URL only to a proxy. The host cannot be resolved, so nobody else
    // could have answered.
    EXPECT_EQ(server.requests().back().target, "http://archive.invalid:81/file");
    EXPECT_EQ(server.requests().back().headers.at("Proxy-Authorization"), "Basic bWU6cDpAJTQx");
    // The environment belongs to the whole process, so later tests would see these values.
    unsetenv("http_proxy");
    unsetenv("no_proxy");
}

TEST_F(HttpTransfer, NoErrorShowsTheProxysPassword)
{
    const RawPort closed;
    RawPort refusing;
    refusing.answer("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
    // Three places where the proxy can fail: the connection, its answer and its address. The last
    // address is malformed and holds the password itself, so it cannot be quoted in the error as
    // it stands.
    const struct
    {
        std::string address;
        int systemError;
        const char* cause;
    } cases[] = {
        {"127.0.0.1:" + std::to_string(closed.number()), ECONNREFUSED, "connect"},
        {"127.0.0.1:" + std::to_string(refusing.number()), EIO, "407"},
        {"me:secret@127.0.0.1:port", EIO, "proxy"},
    };
    for (const auto& c : cases) {
        const CProxyConfig proxy(c.address.c_str(), "me", "secret");
        connect("https", "archive.invalid", 443, &proxy);
        const Download& download = start("/file");
        ASSERT_EQ(download.outcome(), "failed");
        EXPECT_EQ(download.systemError, c.systemError);
        EXPECT_THAT(download.errorText, testing::AllOf(HasSubstr(c.cause), Not(HasSubstr("secret"))));
    }
}

TEST_F(HttpTransfer, HttpsVerifiesTheAuthorityAndTheHostNameAlsoThroughAProxy)
{
    const Certificate certificate;
    const Certificate stranger;
    const Nginx nginx(folder.path(), certificate);
    const Tinyproxy tinyproxy;
    const CProxyConfig tunnel(("127.0.0.1:" + std::to_string(tinyproxy.port())).c_str(), Tinyproxy::kUser,
                              Tinyproxy::kPassword);

    const struct
    {
        const char* host;
        std::string caFile;
        const char* outcome;
        const char* text;
    } cases[] = {
        {"127.0.0.1", certificate.authority(), "completed", "content"},
        {"127.0.0.1", "", "failed", "certificate"},
        {"127.0.0.1", stranger.authority(), "failed", "certificate"},
        {"localhost", certificate.authority(), "failed", "certificate"},
    };
    // The cases run directly and then through the tunnel, where the certificate checked must still
    // be the server's.
    for (const CProxyConfig* proxy : {static_cast<const CProxyConfig*>(nullptr), &tunnel}) {
        for (const auto& c : cases) {
            options.caFile = c.caFile;
            connect("HTTPS://", c.host, nginx.port(), proxy);
            const Download& download = start("/file");
            EXPECT_EQ(download.outcome(), c.outcome) << c.host << ' ' << c.caFile;
            // A failed request has no body here and a completed one no error, so one column serves
            // both.
            EXPECT_THAT(download.errorText + download.body, HasSubstr(c.text));
        }
    }
    // Proves that the second round went through the proxy and did not connect directly.
    EXPECT_THAT(tinyproxy.output(), HasSubstr("CONNECT 127.0.0.1:" + std::to_string(nginx.port())));
}

} // namespace
} // namespace ortivel::test
