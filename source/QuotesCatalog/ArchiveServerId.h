#pragma once

#include <string>
#include <string_view>

namespace ortivel {

/// The price archive to which a cache belongs.
struct ArchiveServerId
{
    /// As the client gave it; may be empty.
    std::string protocol;
    /// The host name followed by the URL path.
    std::string host;
    int port = 0;
};

/// The one spelling of a protocol: empty for HTTP, "https://" for HTTPS, and any other text as it is.
std::string getSchemePrefix(std::string_view protocol);

} // namespace ortivel
