#pragma once

#include <chrono>
#include <optional>

namespace ortivel {

/// A moment of the Gregorian calendar, in no particular zone.
struct CalendarTime
{
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    /// Sunday is 0. Conversions fill it in and never read it.
    int dayOfWeek = 0;
};

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;

/// Day 0 of OLE dates.
constexpr std::chrono::sys_days kOleEpoch = std::chrono::year{1899} / std::chrono::December / 30;

/// The OLE dates of 0100-01-01 and 9999-12-31, the first and the last day of the calendar.
constexpr double kFirstCalendarDay = -657434.0;
constexpr double kLastCalendarDay = 2958465.0;

/// False also for NaN.
constexpr bool isCalendarDate(double date)
{
    return date > kFirstCalendarDay - 1 && date < kLastCalendarDay + 1;
}

/// The calendar fields of an OLE date, to the nearest second; nothing for a date outside the calendar.
std::optional<CalendarTime> variantTimeToSystemTime(double date);

/// The OLE date of a calendar time, without its milliseconds; nothing when a field is out of range.
std::optional<double> systemTimeToVariantTime(const CalendarTime& time);

/// The system clock as a UTC OLE date, in whole seconds.
double getSystemTime();

} // namespace ortivel
