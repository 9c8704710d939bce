/*
 * Turns calendar dates into day numbers counted from the OLE epoch, and derives weekdays, day
 * counts and ISO weeks by subtracting such numbers. The week functions all start from the Monday
 * of week 1, found through 4 January.
 */
#include "Common/Calendar/Calendar.h"

#include <chrono>

namespace ortivel {

namespace {

namespace chrono = std::chrono;

/// Whole cycles are counted apart, which brings any year into the range of chrono's.
std::int64_t getDayNumber(std::int64_t year, int month, int day)
{
    const chrono::sys_days inFirstCycle = chrono::year{static_cast<int>(year % kYearsPerCycle)} / month / day;
    return (inFirstCycle - kOleEpoch).count() + year / kYearsPerCycle * kDaysPerCycle;
}

/// How many days after the given day of the week a day lies. Day 0 was a Saturday.
int getDaysSince(DayOfWeek since, std::int64_t dayNumber)
{
    // Adding seven to the remainder keeps days before the epoch from going negative: day -10 since
    // Monday gives -5, then 2, a Wednesday.
    return static_cast<int>(((dayNumber + Saturday - since) % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek);
}

std::int64_t getFirstMonday(std::int64_t year)
{
    const std::int64_t fourthOfJanuary = getDayNumber(year, 1, 4);
    return fourthOfJanuary - getDaysSince(Monday, fourthOfJanuary);
}

} // namespace

double getDate(int year, int month, int day)
{
    return static_cast<double>(getDayNumber(year, month, day));
}

int getDayOfWeek(int year, int month, int day)
{
    return getDaysSince(Sunday, getDayNumber(year, month, day));
}

int getDayOfYear(int year, int month, int day)
{
    return static_cast<int>(getDayNumber(year, month, day) - getDayNumber(year, 1, 1)) + 1;
}

int getDaysInYear(int year)
{
    return getDayOfYear(year, 12, 31);
}

IsoWeek getIsoWeek(int year, int month, int day)
{
    const std::int64_t daysSinceFirstMonday = getDayNumber(year, month, day) - getFirstMonday(year);
    // 1 January 2021 lies three days before that year's first Monday, so it belongs to week 53 of
    // 2020.
    if (daysSinceFirstMonday < 0)
        return {year - 1, getWeeksInYear(year - 1)};
    const auto week = static_cast<int>(daysSinceFirstMonday / kDaysPerWeek) + 1;
    // 30 December 2024 is counted as week 53 of a year with 52, so it becomes week 1 of 2025.
    if (week > getWeeksInYear(year))
        return {year + 1, 1};
    return {year, week};
}

double getWeekStartDate(int week, int year)
{
    return static_cast<double>(getFirstMonday(year) + kDaysPerWeek * (std::int64_t{week} - 1));
}

int getWeeksInYear(int year)
{
    return static_cast<int>((getFirstMonday(std::int64_t{year} + 1) - getFirstMonday(year)) / kDaysPerWeek);
}

} // namespace ortivel
