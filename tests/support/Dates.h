#pragma once

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>

// Dates for tests, converted by the C library so that they do not lean on the calendar under test.

namespace ortivel::test {

constexpr double kMinute = 1.0 / 1440;
constexpr double kHour = 1.0 / 24;
constexpr long long kSecondsTo1970 = 25569LL * 86400;

/// The OLE date of "2024-01-02", "2024-01-02 13:30" or "2024-01-02 13:30:15". An empty text is no date.
inline double at(const std::string& text)
{
    if (text.empty())
        return 0.0;
    std::tm time{};
    if (!strptime((text + std::string("0000-00-00 00:00:00").substr(text.size())).c_str(), "%F %T", &time))
        throw std::invalid_argument("not a date: " + text);
    return static_cast<double>(timegm(&time) + kSecondsTo1970) / 86400;
}

/// The date to the nearest second, in a format of strftime.
inline std::string show(double date, const char* format)
{
    const std::time_t seconds = std::llround(date * 86400) - kSecondsTo1970;
    std::tm time{};
    char text[64];
    return {text, std::strftime(text, sizeof text, format, gmtime_r(&seconds, &time))};
}

/// "2024-01-02 13:30", with the seconds when there are any.
inline std::string show(double date)
{
    return show(date, std::llround(date * 86400) % 60 == 0 ? "%F %R" : "%F %T");
}

} // namespace ortivel::test
