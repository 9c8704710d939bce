#include "Platform/Os/CalendarTime.h"

#include <chrono>
#include <cmath>

namespace ortivel {

namespace {

namespace chrono = std::chrono;

constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

bool isWithin(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

} // namespace

std::optional<CalendarTime> variantTimeToSystemTime(double date)
{
    if (!isCalendarDate(date))
        return std::nullopt;

    // Before the epoch the day is negative, yet the fraction still counts forward from that day's midnight.
    const auto wholeDays = static_cast<int>(date);
    const chrono::seconds timeOfDay{std::llround(std::abs(date - wholeDays) * kSecondsPerDay)};
    const auto moment = kOleEpoch + chrono::days{wholeDays} + timeOfDay;

    const auto midnight = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day day{midnight};
    const chrono::hh_mm_ss clock{moment - midnight};
    if (day.year() > chrono::year{kLastYear})
        return std::nullopt;
    return CalendarTime{.year = static_cast<int>(day.year()),
                        .month = static_cast<int>(static_cast<unsigned>(day.month())),
                        .day = static_cast<int>(static_cast<unsigned>(day.day())),
                        .hour = static_cast<int>(clock.hours().count()),
                        .minute = static_cast<int>(clock.minutes().count()),
                        .second = static_cast<int>(clock.seconds().count()),
                        .dayOfWeek = static_cast<int>(chrono::weekday{midnight}.c_encoding())};
}

std::optional<double> systemTimeToVariantTime(const CalendarTime& time)
{
    // The calendar types narrow silently, so the ranges are tested on the plain numbers first.
    if (!isWithin(time.year, kFirstYear, kLastYear) || !isWithin(time.month, 1, 12) || !isWithin(time.day, 1, 31) ||
        !isWithin(time.hour, 0, 23) || !isWithin(time.minute, 0, 59) || !isWithin(time.second, 0, 59))
        return std::nullopt;
    const chrono::year_month_day day = chrono::year{time.year} / time.month / time.day;
    if (!day.ok())
        return std::nullopt;

    const auto days = static_cast<double>((chrono::sys_days{day} - kOleEpoch).count());
    const int seconds = time.hour * kSecondsPerHour + time.minute * kSecondsPerMinute + time.second;
    return (days * kSecondsPerDay + (days < 0 ? -seconds : seconds)) / kSecondsPerDay;
}

double getSystemTime()
{
    const auto now = chrono::floor<chrono::seconds>(chrono::system_clock::now());
    return static_cast<double>((now - kOleEpoch).count()) / kSecondsPerDay;
}

} // namespace ortivel
