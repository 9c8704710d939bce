#pragma once

#include "Platform/Toolkit/Mutex.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace ortivel {

/// Draws the numbers that make a URL unique, so that no cache can answer it. Safe from any thread.
class UrlRandomizer
{
public:
    /// Seeded with the current time in seconds.
    UrlRandomizer();
    explicit UrlRandomizer(std::uint32_t seed) : engine_(seed) {}

    /// Any 32-bit value.
    std::int32_t next();

private:
    zqtool3::Mutex mutex_;
    std::mt19937 engine_;
};

/// Appends "?A=B", or "&A=B" to a URL that has a query, A and B being two draws.
std::string appendRandomUrlParameter(std::string_view url, UrlRandomizer& randomizer);

/// Percent-encodes the bytes that cannot stand in a URL's path, '%', '?' and '#' among them; '/' stays. So encode a
/// path once, and before a query is appended.
std::string encodeUrlPath(std::string_view path);

} // namespace ortivel
