/*
 * Escapes URL paths byte by byte, and appends a query made of two random numbers. Each draw takes
 * the randomizer's lock on its own, so the draws of several threads may interleave.
 */
#include "Common/Files/UrlRandomizer.h"

#include <ctime>
#include <limits>

namespace ortivel {
namespace {

bool canStandInPath(char c)
{
    constexpr std::string_view kPunctuation = "/-._~!$&'()*+,;=:@";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kPunctuation.find(c) != std::string_view::npos;
}

} // namespace

UrlRandomizer::UrlRandomizer() : UrlRandomizer(static_cast<std::uint32_t>(std::time(nullptr))) {}

std::int32_t UrlRandomizer::next()
{
    using Limits = std::numeric_limits<std::int32_t>;
    // A draw changes the engine's state, so two threads must not draw at once.
    const std::lock_guard lock(mutex_);
    return std::uniform_int_distribution(Limits::min(), Limits::max())(engine_);
}

std::string appendRandomUrlParameter(std::string_view url, UrlRandomizer& randomizer)
{
    const char separator = url.find('?') == std::string_view::npos ? '?' : '&';
    // Draws of -5 and 17 turn "a.bin" into "a.bin?-5=17".
    const std::int32_t name = randomizer.next();
    const std::int32_t value = randomizer.next();
    return std::string(url) + separator + std::to_string(name) + '=' + std::to_string(value);
}

std::string encodeUrlPath(std::string_view path)
{
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        // A plain char may be negative and unfit for an index. As unsigned, 0xC3 is 195, and 195 /
        // 16 = 12 and 195 % 16 = 3 give "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (canStandInPath(c))
            encoded += c;
        else
            encoded += {'%', kHexDigits[byte / kHexDigits.size()], kHexDigits[byte % kHexDigits.size()]};
    }
    return encoded;
}

} // namespace ortivel
