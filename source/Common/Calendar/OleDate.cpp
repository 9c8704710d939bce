/*
 * Converts OLE dates to calendar fields and log text, rounding so that a tiny floating-point error
 * does not show up as the second before.
 */
#include "Common/Calendar/OleDate.h"

#include <array>
#include <cstdio>
#include <limits>

namespace ortivel {

std::optional<CalendarTime> oleDateToSystemTime(double date)
{
    if (date < kFirstCalendarDay || !isCalendarDate(date))
        return std::nullopt;

    // A time stored a hair below its whole second must not read as the second before.
    const double nudged = date + std::copysign(kDateTolerance, date);
    const double day = std::trunc(nudged);
    const auto milliseconds = static_cast<int>(std::abs(nudged - day) * kMillisecondsPerDay);
    // A time at 999 milliseconds counts as the next second, and the negative rest becomes 0 below.
    // The cap keeps the day's last millisecond from reaching the next day.
    const int seconds = std::min(milliseconds + 1, kMillisecondsPerDay - 1) / kMillisecondsPerSecond;

    // Before the epoch, the time's fraction points away from zero: -1.25 is day -1 at 06:00.
    std::optional<CalendarTime> time = variantTimeToSystemTime(day + std::copysign(fromSeconds(seconds), date));
    if (time)
        time->milliseconds = std::max(milliseconds - seconds * kMillisecondsPerSecond, 0);
    return time;
}

std::string formatDateTime(double date)
{
    const std::optional<CalendarTime> time = oleDateToSystemTime(date);
    if (!time || std::abs(date) < std::numeric_limits<double>::epsilon())
        return "0";
    std::array<char, sizeof "MM/DD/YYYY:HH:MM:SS"> text{};
    const int length = std::snprintf(text.data(), text.size(), "%02d/%02d/%04d:%02d:%02d:%02d", time->month, time->day,
                                     time->year, time->hour, time->minute, time->second);
    return {text.data(), static_cast<std::size_t>(length)};
}

} // namespace ortivel
