/*
 * Reduces the spellings of a host and path to one host name and one URL path at construction,
 * which the cache folder's name is then hashed from, together with protocol and port.
 */
#include "Facade/ServerAddress.h"

#include "QuotesCatalog/ArchiveServerId.h"

#include <cstdint>

namespace ortivel {

namespace {

// "Host\A//b" becomes "host/a/b/", while a bare "Host" becomes "host" and gets no slash.
std::string normalizeServerPath(std::string_view hostText)
{
    std::string text;
    for (char c : hostText) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != '/' || !text.ends_with('/'))
            text += c;
    }
    if (text.find('/') != std::string::npos && !text.ends_with('/'))
        text += '/';
    return text;
}

} // namespace

ServerAddress::ServerAddress(std::string_view itsProtocol, std::string_view hostText, int itsPort)
    : protocol(itsProtocol), port(itsPort)
{
    const std::string text = normalizeServerPath(hostText);
    const std::size_t slash = text.find('/');
    hostName = text.substr(0, slash);
    urlPath = slash == std::string::npos ? "/pricearchive/" : text.substr(slash);
}

std::string ServerAddress::makeServerHash() const
{
    constexpr std::uint32_t kGoldenRatio = 0x9e3779b9;
    std::uint32_t seed = 0;
    for (const char c : getSchemePrefix(protocol) + hostName + urlPath + ':' + std::to_string(port))
        seed ^= static_cast<std::uint32_t>(static_cast<signed char>(c)) + kGoldenRatio + (seed << 6U) + (seed >> 2U);
    return std::to_string(seed);
}

} // namespace ortivel
