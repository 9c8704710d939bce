#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ortivel::test {

/// How an answer differs from the plain file. The fields combine; the factories name the usual cases.
struct Fault
{
    enum class Flow
    {
        Whole,
        HangUp,
        BreakOff,
        Silence,
        Stall,
    };

    Flow flow = Flow::Whole;
    std::optional<int> statusCode{};
    std::optional<std::string> content{};
    std::string location{};
    std::chrono::milliseconds latency{};

    static Fault status(int code) { return {.statusCode = code, .content = "An error page"}; }
    static Fault redirect(std::string to) { return {.statusCode = 302, .content = "", .location = std::move(to)}; }
    /// Status 200 with these bytes.
    static Fault body(std::string bytes) { return {.content = std::move(bytes)}; }
    /// Closes the connection without an answer.
    static Fault hangUp() { return {.flow = Flow::HangUp}; }
    /// Announces the whole body, sends half of it and closes the connection.
    static Fault breakOff() { return {.flow = Flow::BreakOff}; }
    /// Sends nothing until ArchiveServer::release, then answers.
    static Fault silence() { return {.flow = Flow::Silence}; }
    /// Sends half of the body, and the rest after ArchiveServer::release.
    static Fault stall() { return {.flow = Flow::Stall}; }
    static Fault delay(std::chrono::milliseconds time) { return {.latency = time}; }
};

/// Serves a folder over HTTP on a free port of 127.0.0.1 for as long as it lives: "/a/b" is the file a/b in the
/// folder. Every connection has its own thread and is kept alive. All methods are safe from any thread.
/// A `path` argument is decoded and has no query, such as "/pricearchive/catalog.xml".
class ArchiveServer
{
public:
    struct Request
    {
        /// As it came: percent-encoded, with the query.
        std::string target;
        std::string path;
        std::map<std::string, std::string> headers;
        /// Tells connections apart.
        int clientPort = 0;
    };

    static constexpr const char* kHost = "127.0.0.1";
    /// The path that stands for every path.
    static constexpr const char* kAnyPath = "";
    static constexpr std::size_t kAlways = std::numeric_limits<std::size_t>::max();

    explicit ArchiveServer(std::string folder);
    /// Drops every connection at once, also the silent and the delayed ones.
    ~ArchiveServer();

    int port() const;

    /// Applies the fault to the next `times` requests for the path. It replaces the path's earlier fault, and a
    /// path's own fault comes before that of kAnyPath.
    void misbehave(const std::string& path, Fault fault, std::size_t times = kAlways);
    /// Lets the silent and the stalled answers go on, and holds back no further ones.
    void release();
    /// Releases, and forgets every fault.
    void behave();

    /// The requests so far, in their order of arrival.
    std::vector<Request> requests() const;
    std::size_t requestCount(const std::string& path = kAnyPath) const;
    void clearRequests();
    /// Waits until `count` requests for the path are on record. False when they did not come within a minute.
    bool waitForRequest(const std::string& path = kAnyPath, std::size_t count = 1) const;

private:
    class Impl;
    const std::unique_ptr<Impl> impl_;
};

} // namespace ortivel::test
