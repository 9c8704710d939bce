/*
 * Checks the calendar arithmetic against strftime-style text and against its own inverse. Dates
 * are doubles that count days, with the time of day as the fraction, and the cases turn them into
 * fields and back. Long sweeps walk through days, years and seconds, while short cases pin
 * rounding, refused fields, log text and the UTC clock.
 */
#include "Common/Calendar/Calendar.h"

#include "support/Dates.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace ortivel {
namespace {

using test::at;
using test::show;

// Leaves out dayOfWeek and milliseconds, so a result can be compared with a literal such as {2024,
// 1, 1} that sets neither.
auto fields(const CalendarTime& time)
{
    return std::tuple(time.year, time.month, time.day, time.hour, time.minute, time.second);
}

TEST(Calendar, EveryDayOfFiveCenturiesAgreesWithTheCLibrary)
{
    for (double date = at("1800-01-01"); date < at("2300-01-01"); ++date) {
        const CalendarTime time = variantTimeToSystemTime(date).value();
        const IsoWeek week = getIsoWeek(time.year, time.month, time.day);
        std::string ours;
        for (const int number : {time.year, time.month, time.day, time.dayOfWeek,
                                 getDayOfYear(time.year, time.month, time.day), week.year, week.week})
            ours += std::to_string(number) + ' ';
        ASSERT_EQ(ours, show(date, "%Y %-m %-d %w %-j %G %-V "));

        ASSERT_EQ(systemTimeToVariantTime(time), date);
        ASSERT_EQ(getDate(time.year, time.month, time.day), date);
        ASSERT_EQ(getDayOfWeek(time.year, time.month, time.day), time.dayOfWeek);
        // Weeks start on Monday but dayOfWeek counts from Sunday as 0, so (dayOfWeek + 6) % 7
        // gives the days since Monday: 0 for Monday, 6 for Sunday.
        ASSERT_EQ(getWeekStartDate(week.week, week.year), date - (time.dayOfWeek + 6) % 7);
    }
}

TEST(Calendar, EveryYearHasItsLength)
{
    for (int year = 100; year <= 9999; ++year) {
        ASSERT_EQ(std::to_string(getDaysInYear(year)), show(getDate(year, 12, 31), "%j")) << year;
        // 28 December always lies in the last ISO week of its year, while 31 December may already
        // be in week 1 of the next.
        ASSERT_EQ(std::to_string(getWeeksInYear(year)), show(getDate(year, 12, 28), "%V")) << year;
    }
    // The Gregorian calendar repeats after 400 years: 2147483647 and 2047 both leave 47, and the
    // smallest int leaves 352 like 2352.
    EXPECT_EQ(getWeeksInYear(std::numeric_limits<int>::max()), getWeeksInYear(2047));
    EXPECT_EQ(getWeeksInYear(std::numeric_limits<int>::min()), getWeeksInYear(2352));
}

TEST(Calendar, EverySecondOfADaySurvivesBothConversions)
{
    for (const int year : {1850, 2024, 9999}) {
        for (int second = 0; second < kSecondsPerDay; ++second) {
            const CalendarTime time{year, 12, 31, second / 3600, second / 60 % 60, second % 60};
            const double date = systemTimeToVariantTime(time).value();
            ASSERT_EQ(fields(variantTimeToSystemTime(date).value()), fields(time));
            ASSERT_EQ(fields(oleDateToSystemTime(date).value()), fields(time));
            // Most seconds have no exact double, so a value just below the second must not come
            // out as 999 milliseconds of the one before.
            ASSERT_EQ(oleDateToSystemTime(date)->milliseconds, 0);
        }
    }
}

TEST(Calendar, OneConversionRoundsToSecondsAndTheOtherKeepsMilliseconds)
{
    const double date = at("2023-12-31 23:59:59") + 0.75 * kOneSecond;
    EXPECT_EQ(fields(variantTimeToSystemTime(date).value()), fields({2024, 1, 1}));
    EXPECT_EQ(fields(oleDateToSystemTime(date).value()), fields({2023, 12, 31, 23, 59, 59}));
    EXPECT_EQ(oleDateToSystemTime(date)->milliseconds, 750);

    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_EQ(fields(variantTimeToSystemTime(-1.25).value()), fields({1899, 12, 29, 6}));
}

TEST(Calendar, RefusesFieldsOutOfRange)
{
    // 257 would pass as 1 if cut to a byte, and 67555 as 2019 if cut to 16 bits, so the range
    // check must come before any narrowing.
    const CalendarTime times[] = {{2023, 13, 1},    {2023, 0, 1},        {2023, 257, 1},         {2024, 2, 30},
                                  {1900, 2, 29},    {2023, 1, 257},      {67555, 1, 1},          {99, 12, 31},
                                  {2023, 1, 1, 24}, {2023, 1, 1, 0, 60}, {2023, 1, 1, 0, 0, 60}, {2023, 1, 1, -1}};
    for (const CalendarTime& time : times)
        EXPECT_FALSE(systemTimeToVariantTime(time)) << testing::PrintToString(fields(time));
}

TEST(Calendar, FormatsDatesForTheLog)
{
    EXPECT_EQ(formatDateTime(at("2024-01-02 03:04:05")), "01/02/2024:03:04:05");
    // 1e-10 of a day is about 9 microseconds, which must round up to 10:00:00 and not be cut to
    // 09:59:59.
    EXPECT_EQ(formatDateTime(at("2024-01-02 10:00") - 1e-10), "01/02/2024:10:00:00");
    EXPECT_EQ(formatDateTime(0.25), "12/30/1899:06:00:00");
    EXPECT_EQ(formatDateTime(kFirstCalendarDay), "01/01/0100:00:00:00");
    // Exactly 0.0 stands for no date, although 0.25 on the same day is formatted.
    for (const double noDate : {0.0, -657434.5, 2958466.0, 1e300, -HUGE_VAL, std::nan("")})
        EXPECT_EQ(formatDateTime(noDate), "0") << noDate;
}

TEST(Calendar, TheSystemTimeIsUtc)
{
    const std::time_t before = std::time(nullptr);
    const std::int64_t now = toSeconds(getSystemTime()) - test::kSecondsTo1970;
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr) + 1);
}

} // namespace
} // namespace ortivel
