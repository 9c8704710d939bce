#pragma once

#include "Platform/Http/IHttpLoaderSession.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace netcourier {

/// The server of a session and the way to it.
struct Route
{
    /// Such as "https://host:443".
    std::string origin;
    /// Empty for a direct connection.
    std::string proxy;
    std::string proxyUser;
    std::string proxyPassword;
    SessionOptions options;
};

/// The answer did not arrive whole.
struct TransportFailure
{
    std::string cause;
    /// Never 0.
    int systemError;
};

/// One connection over libcurl, opened on demand and kept between requests. It belongs to one thread at a time.
class Connection
{
public:
    /// The longest that a silent server keeps Listener::isWanted() from being asked.
    static constexpr std::chrono::milliseconds kPollInterval{20};

    /// Called inside get(). A false answer ends the request.
    class Listener
    {
    public:
        virtual bool onStatus(int status) noexcept = 0;
        virtual bool onBody(std::string_view bytes) noexcept = 0;
        virtual bool isWanted() noexcept = 0;

    protected:
        ~Listener() = default;
    };

    /// The route must outlive the connection. Throws when libcurl cannot be set up.
    explicit Connection(const Route& route);
    ~Connection();

    /// One attempt, on the calling thread. There is no failure when the whole body came, or the listener ended it.
    std::optional<TransportFailure> get(const std::string& url, bool bypassCaches, Listener& listener);

private:
    struct Handles;
    class Attempt;

    const Route& route_;
    std::unique_ptr<Handles> handles_;
};

} // namespace netcourier
