#pragma once

#include "Platform/Os/CalendarTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace ortivel {

// A date is a double that counts days since 1899-12-30 00:00.

constexpr int kMillisecondsPerSecond = 1000;
constexpr int kMillisecondsPerDay = kSecondsPerDay * kMillisecondsPerSecond;
constexpr int kMinutesPerDay = 1440;
constexpr int kHoursPerDay = 24;
constexpr int kDaysPerWeek = 7;

constexpr double kOneSecond = 1.0 / kSecondsPerDay;
constexpr double kOneMinute = 1.0 / kMinutesPerDay;

/// Dates closer than this are the same, and a date below it is no date.
constexpr double kDateTolerance = 1e-9;

/// The values of CalendarTime::dayOfWeek that the trading calendar cares about.
enum DayOfWeek
{
    Sunday = 0,
    Monday = 1,
    Friday = 5,
    Saturday = 6,
};

/// Whether a date was given at all; NaN was not.
constexpr bool isGiven(double date)
{
    return date >= kDateTolerance;
}

/// The date in whole milliseconds, in which dates are compared. It saturates far outside the calendar; NaN gives 0.
inline std::int64_t toMilliseconds(double date)
{
    constexpr double kLimit = 1e18;
    const double milliseconds = std::floor(date * kSecondsPerDay * kMillisecondsPerSecond + 0.5);
    return std::isnan(milliseconds) ? 0 : static_cast<std::int64_t>(std::clamp(milliseconds, -kLimit, kLimit));
}

/// The date in whole milliseconds, cut to whole seconds.
inline std::int64_t toSeconds(double date)
{
    return toMilliseconds(date) / kMillisecondsPerSecond;
}

inline double fromSeconds(std::int64_t seconds)
{
    return static_cast<double>(seconds) / kSecondsPerDay;
}

inline double roundToSecond(double date)
{
    return std::floor(date * kSecondsPerDay + 0.5) / kSecondsPerDay;
}

/// The calendar fields of a date, with its milliseconds; nothing for a date outside the calendar.
std::optional<CalendarTime> oleDateToSystemTime(double date);

/// "MM/DD/YYYY:HH:MM:SS" for log lines; "0" for no date and for one outside the calendar.
std::string formatDateTime(double date);

} // namespace ortivel
