#pragma once

#include <string>
#include <string_view>

namespace ortivel {

/// Where a price archive is, in the one spelling that all its clients arrive at, so that they share a cache.
struct ServerAddress
{
    /// `hostText` is a host name with an optional URL path. Case, '\' for '/' and doubled slashes make no difference.
    ServerAddress(std::string_view itsProtocol, std::string_view hostText, int itsPort);

    /// The name of the server's cache folder: a decimal 32-bit hash, which other programs compute too.
    std::string makeServerHash() const;

    /// As the client gave it.
    std::string protocol;
    std::string hostName;
    /// Starts and ends with '/'.
    std::string urlPath;
    int port;
};

} // namespace ortivel
