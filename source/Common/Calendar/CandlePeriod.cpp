/*
 * Finds the candle that holds a date, with the trading day's offset in hours moving its bounds.
 * getCandle() checks the period and the date, then findCandle() picks the method: months go by
 * calendar fields, a single week by getWeekStart(), and the other bar periods by equal slots of
 * seconds. Those slots are counted from a fixed anchor, which keeps candles of several days or
 * weeks on one grid whatever date is asked. The weekend test uses the same offset.
 */
#include <ortivel/CandlePeriod.h>

#include "Common/Calendar/Calendar.h"
#include "Common/Calendar/Period.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <tuple>
#include <utility>

namespace ortivel {

namespace {

/// [start, end)
using Bounds = std::pair<double, double>;

constexpr int kMinutesPerHour = 60;
constexpr int kMonthsPerYear = 12;

/// Candles of several days or weeks are counted from 2000-01-01.
constexpr double kAnchorDate = 36526.0;

double hoursToDays(int hours)
{
    return static_cast<double>(hours) / kHoursPerDay;
}

/// The nearest date of the calendar; NaN counts as no date.
double withinCalendar(double date)
{
    if (isCalendarDate(date))
        return date;
    return std::isnan(date) ? 0.0 : std::clamp(date, kFirstCalendarDay, kLastCalendarDay);
}

/// The slot of `periodSeconds`, counted from the anchor in both directions, that holds the date.
Bounds alignCandle(std::int64_t dateSeconds, std::int64_t anchorSeconds, std::int64_t periodSeconds)
{
    const std::int64_t remainder = (dateSeconds - anchorSeconds) % periodSeconds;
    // Division cuts toward zero, so a date before the anchor leaves a negative remainder: 100
    // seconds before it with hour slots, adding 100 and taking off 3600 gives the slot that starts
    // an hour before the anchor.
    const std::int64_t start = dateSeconds - remainder - (remainder < 0 ? periodSeconds : 0);
    return {fromSeconds(start), fromSeconds(start + periodSeconds)};
}

/// The run of `count` months, counted from January, that holds the date.
std::optional<Bounds> alignMonths(double date, int count, int dayOffsetHours)
{
    const double offset = hoursToDays(dayOffsetHours);

    // The offset can carry the calendar's last hours into a year beyond it, whose months are read a cycle earlier.
    const int cycles = date - offset > kLastCalendarDay ? 1 : 0;
    const std::optional<CalendarTime> time = variantTimeToSystemTime(date - offset - cycles * kDaysPerCycle);
    if (!time || !isCalendarDate(date))
        return std::nullopt;
    const int year = time->year + cycles * kYearsPerCycle;
    // With runs of 3, August gives 7 / 3 * 3 + 1 = 7, so the candle starts in July and ends where
    // October starts. A run from October would end in month 13, hence the next January.
    const int firstMonth = (time->month - 1) / count * count + 1;
    const double end =
        firstMonth + count > kMonthsPerYear ? getDate(year + 1, 1, 1) : getDate(year, firstMonth + count, 1);
    return Bounds{getDate(year, firstMonth, 1) + offset, end + offset};
}

std::optional<Bounds> findCandle(double date, Period period, TradingOffsets offsets)
{
    if (period.unit == CandlePeriod::t)
        return Bounds{date, date};
    if (period.unit == CandlePeriod::M)
        return alignMonths(date, period.count, offsets.dayHours);
    // A single week rounds to the minute in getWeekStart(), so it also takes in the last half
    // minute before its start; the slots below cut to the second.
    if (period == Period{CandlePeriod::W, 1}) {
        const double start = CandlePeriod::getWeekStart(date, offsets.dayHours, offsets.weekDays);
        return Bounds{start, start + kDaysPerWeek};
    }

    // Minutes and hours divide a day, so any trading day's start serves as their anchor too.
    const double anchor = period.unit == CandlePeriod::W
                              ? CandlePeriod::getWeekStart(kAnchorDate, offsets.dayHours, offsets.weekDays)
                              : CandlePeriod::getTradingDayStart(kAnchorDate, offsets.dayHours);
    return alignCandle(toSeconds(date), toSeconds(anchor),
                       std::int64_t{getPeriodUnitSeconds(period.unit)} * period.count);
}

} // namespace

bool CandlePeriod::validate(Unit unit, int count)
{
    constexpr int kMostDays = 365;
    constexpr int kMostWeeks = 51;
    // The whole itself is refused: 30 minutes pass, 60 do not and have to be asked for as one
    // hour.
    const auto divides = [count](int whole) { return count < whole && whole % count == 0; };
    if (count < 1)
        return false;
    switch (unit) {
    case t:
        return count == 1;
    case m:
        return divides(kMinutesPerHour);
    case H:
        return divides(kHoursPerDay);
    case D:
        return count <= kMostDays;
    case W:
        return count <= kMostWeeks;
    case M:
        return divides(kMonthsPerYear);
    }
    return false;
}

bool CandlePeriod::parsePeriod(const char* period, Unit& unit, int& count)
{
    constexpr std::string_view kUnitLetters = "tmHDWM";
    const std::string_view name = period ? period : "";
    // Letters are case-sensitive, m for minutes and M for months, and a digit has to follow. A
    // count of 0 gets through here and is refused by validate().
    if (name.size() < 2 || kUnitLetters.find(name[0]) == std::string_view::npos || name[1] < '0' || name[1] > '9')
        return false;
    unit = static_cast<Unit>(kUnitLetters.find(name[0]));
    // On overflow from_chars leaves the count unchanged, so the largest int stands in, which
    // validate() refuses for every unit.
    if (std::from_chars(name.data() + 1, name.data() + name.size(), count).ec == std::errc::result_out_of_range)
        count = std::numeric_limits<int>::max();
    return true;
}

double CandlePeriod::getTradingDayStart(double date, int dayOffsetHours)
{
    const double offset = hoursToDays(dayOffsetHours);
    // With offset -7, Tuesday 18:00 is moved to Wednesday 01:00, cut to midnight and moved back to
    // Tuesday 17:00.
    const std::int64_t day = toMilliseconds(withinCalendar(date) - offset) / kMillisecondsPerDay;
    return static_cast<double>(day) + offset;
}

void CandlePeriod::getTradingMonth(double date, double& start, double& end, int dayOffsetHours)
{
    std::tie(start, end) = alignMonths(date, 1, dayOffsetHours).value_or(Bounds{});
}

void CandlePeriod::getTradingYear(double date, double& start, double& end, int dayOffsetHours)
{
    std::tie(start, end) = alignMonths(date, kMonthsPerYear, dayOffsetHours).value_or(Bounds{});
}

bool CandlePeriod::getCandle(double date, double& start, double& end, Unit unit, int count, int dayOffsetHours,
                             int weekOffsetDays)
{
    if (!validate(unit, count) || !isCalendarDate(date))
        return false;
    const std::optional<Bounds> candle = findCandle(date, {unit, count}, {dayOffsetHours, weekOffsetDays});
    if (candle)
        std::tie(start, end) = *candle;
    return candle.has_value();
}

bool CandlePeriod::isNonTrading(double date, int dayOffsetHours, double& gapStart)
{
    gapStart = 0.0;
    if (dayOffsetHours > 0 || !isCalendarDate(date))
        return false;

    const std::int64_t seconds = toSeconds(roundToSecond(date));
    const std::int64_t day = seconds / kSecondsPerDay;
    const std::int64_t hour = std::abs(seconds % kSecondsPerDay) / kSecondsPerHour;
    const std::int64_t dayOfWeek = (day % kDaysPerWeek + Saturday) % kDaysPerWeek;
    // With offset -7 the close is at 17:00. With offset 0 no hour reaches 24, so the weekend is
    // Saturday and Sunday in full.
    const bool isAfterClose = hour >= kHoursPerDay + dayOffsetHours;

    std::int64_t saturday = day;
    if (dayOfWeek == Friday && isAfterClose)
        saturday = day + 1;
    else if (dayOfWeek == Sunday && !isAfterClose)
        saturday = day - 1;
    else if (dayOfWeek != Saturday)
        return false;
    // Friday evening, Saturday and Sunday share one Saturday, so they all report the same gap
    // start, Friday 17:00 for offset -7.
    gapStart = static_cast<double>(saturday) + hoursToDays(dayOffsetHours);
    return true;
}

double CandlePeriod::getWeekStart(double date, int dayOffsetHours, int weekOffsetDays)
{
    const double offset = hoursToDays(dayOffsetHours);
    const double day = std::floor(std::floor((withinCalendar(date) - offset) * kMinutesPerDay + 0.5) / kMinutesPerDay);

    // Day 1 was a Sunday.
    const double firstWeekStart = 1.0 + weekOffsetDays;
    // Flooring also works for days before the first week. Day 36526 is a Saturday: with
    // weekOffsetDays 0, 1 + 5217 * 7 gives day 36520, the Sunday before.
    return firstWeekStart + std::floor((day - firstWeekStart) / kDaysPerWeek) * kDaysPerWeek + offset;
}

} // namespace ortivel
