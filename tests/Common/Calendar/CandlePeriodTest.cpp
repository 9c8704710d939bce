/*
 * Pins how a period name and a date become a candle, and how trading offsets move its borders.
 * Names are parsed into a unit and a count, the count is validated, and the start and end are then
 * computed from the date. A table gives worked candles, and a walk over many candles shows that
 * they join without gaps under many offsets. The remaining cases cover trading days, months, years
 * and weekends, dates outside the calendar, extreme offsets, period ratios and refused arguments.
 */
#include "Common/Calendar/Period.h"
#include "Common/Errors/AssertException.h"
#include "Common/Errors/OrtivelException.h"
#include "support/Dates.h"

#include <gmock/gmock.h>

#include <limits>

namespace ortivel {
namespace {

using test::at;
using test::show;

// Start and end are each computed from the same date, so the text also shows whether the two calls
// agree on the candle. An invalid name throws in requirePeriod.
std::string showCandle(const char* name, double date, TradingOffsets offsets)
{
    const Period period = requirePeriod(name);
    return show(getCandleStart(date, period, offsets)) + " to " + show(getCandleEnd(date, period, offsets));
}

TEST(CandlePeriod, ParsesNames)
{
    EXPECT_EQ(parseValidPeriod("m15"), (Period{CandlePeriod::m, 15}));
    EXPECT_EQ(parseValidPeriod("M03"), (Period{CandlePeriod::M, 3}));
    // Parsing stops after the digits, so trailing characters are ignored. The case of the unit
    // matters: m is minutes and M is months.
    EXPECT_EQ(parseValidPeriod("H1x"), (Period{CandlePeriod::H, 1}));

    Period period{};
    EXPECT_FALSE(CandlePeriod::parsePeriod(nullptr, period.unit, period.count));
    for (const char* noName : {"", "m", "x1", "h1", "mX", "m-1", "m+1", "m 1"})
        EXPECT_FALSE(CandlePeriod::parsePeriod(noName, period.unit, period.count)) << noName;
    // Parsing and validating are separate steps: these names have a unit and digits, so they
    // parse, but their counts are refused. 4294967297 is 2^32 + 1 and 18446744073709551617 is 2^64
    // + 1; if the count wrapped around, both would turn into the valid count 1.
    for (const char* invalid : {"m0", "m4294967297", "D18446744073709551617"}) {
        EXPECT_TRUE(CandlePeriod::parsePeriod(invalid, period.unit, period.count)) << invalid;
        EXPECT_FALSE(CandlePeriod::validate(period.unit, period.count)) << invalid;
    }
}

TEST(CandlePeriod, KnowsTheValidCounts)
{
    using testing::AllOf, testing::ElementsAre, testing::Each, testing::Le, testing::SizeIs;
    const auto validCounts = [](int unit) {
        std::vector<int> counts;
        // Starts below zero so that negative counts and zero are shown to be refused as well.
        for (int count = -400; count <= 400; ++count) {
            if (CandlePeriod::validate(static_cast<CandlePeriod::Unit>(unit), count))
                counts.push_back(count);
        }
        return counts;
    };
    EXPECT_THAT(validCounts(CandlePeriod::t), ElementsAre(1));
    // Valid minute counts divide 60, hour counts divide 24 and month counts divide 12, each
    // without the full number itself. Candles therefore restart evenly with each hour, day or
    // year.
    EXPECT_THAT(validCounts(CandlePeriod::m), ElementsAre(1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30));
    EXPECT_THAT(validCounts(CandlePeriod::H), ElementsAre(1, 2, 3, 4, 6, 8, 12));
    EXPECT_THAT(validCounts(CandlePeriod::D), AllOf(SizeIs(365), Each(Le(365))));
    EXPECT_THAT(validCounts(CandlePeriod::W), AllOf(SizeIs(51), Each(Le(51))));
    EXPECT_THAT(validCounts(CandlePeriod::M), ElementsAre(1, 2, 3, 4, 6));
    EXPECT_THAT(validCounts(6), ElementsAre());
}

TEST(CandlePeriod, FindsTheCandleOfADate)
{
    // Intraday candles are counted from the start of the trading day: with -7 hours it opens at
    // 17:00, so H4 candles start at 17:00, 21:00, 01:00, 05:00, 09:00 and 13:00. Candles of
    // several days are counted from 2000-01-01: 2024-01-01 is 8766 days later, a multiple of 3, so
    // a D3 candle starts there.
    const struct
    {
        const char* period;
        const char* time;
        // Hours first, then days: {-7, 0} opens the trading day at 17:00 on the day before, and
        // {0, 1} moves the start of the week from Sunday to Monday.
        TradingOffsets offsets;
        // The end is exclusive and equals the start of the next candle, except for t1, whose start
        // and end are the same moment. An end may lie past the last calendar day, in the year
        // 10000.
        const char* candle;
    } cases[] = {
        {"t1", "2024-01-02 13:37:12", {-7, 0}, "2024-01-02 13:37:12 to 2024-01-02 13:37:12"},
        {"m15", "2024-01-02 13:37:12", {}, "2024-01-02 13:30 to 2024-01-02 13:45"},
        {"H4", "2024-01-02 13:30", {}, "2024-01-02 12:00 to 2024-01-02 16:00"},
        {"H4", "2024-01-02 13:30", {-7, 0}, "2024-01-02 13:00 to 2024-01-02 17:00"},
        {"H4", "2024-01-02 18:30", {-7, 0}, "2024-01-02 17:00 to 2024-01-02 21:00"},
        {"D1", "2024-01-02 18:30", {-7, 0}, "2024-01-02 17:00 to 2024-01-03 17:00"},
        {"D1", "2024-01-02 16:30", {-7, 0}, "2024-01-01 17:00 to 2024-01-02 17:00"},
        {"D1", "2024-01-02 01:30", {2, 0}, "2024-01-01 02:00 to 2024-01-02 02:00"},
        {"D2", "2000-01-02 12:00", {}, "2000-01-01 00:00 to 2000-01-03 00:00"},
        {"D2", "2000-01-01 00:00", {2, 0}, "1999-12-31 02:00 to 2000-01-02 02:00"},
        {"D2", "1999-12-30 00:00", {}, "1999-12-30 00:00 to 2000-01-01 00:00"},
        {"D3", "2024-01-02 12:00", {}, "2024-01-01 00:00 to 2024-01-04 00:00"},
        {"W1", "2024-01-03 00:00", {}, "2023-12-31 00:00 to 2024-01-07 00:00"},
        {"W1", "2024-01-07 12:00", {0, 1}, "2024-01-01 00:00 to 2024-01-08 00:00"},
        {"W1", "2024-01-07 18:00", {-7, 0}, "2024-01-06 17:00 to 2024-01-13 17:00"},
        {"W1", "2024-01-06 23:59:45", {}, "2024-01-07 00:00 to 2024-01-14 00:00"}, // to the nearest minute
        {"W2", "2024-01-03 00:00", {}, "2023-12-24 00:00 to 2024-01-07 00:00"},
        {"M1", "2024-01-31 18:00", {-7, 0}, "2024-01-31 17:00 to 2024-02-29 17:00"},
        {"M3", "2024-05-10 00:00", {}, "2024-04-01 00:00 to 2024-07-01 00:00"},
        {"M6", "2024-11-10 00:00", {}, "2024-07-01 00:00 to 2025-01-01 00:00"},
        {"H1", "9999-12-31 10:15", {}, "9999-12-31 10:00 to 9999-12-31 11:00"},
        {"M1", "9999-12-31 18:00", {-7, 0}, "9999-12-31 17:00 to 10000-01-31 17:00"},
        {"M6", "9999-12-31 00:00", {-24, 0}, "9999-12-31 00:00 to 10000-06-30 00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(showCandle(c.period, at(c.time), c.offsets), c.candle) << c.period << " at " << c.time;
}

/// Each candle starts where the last ended, holds its first and its last minute, and lies on the trading day's grid.
void expectCandlesTile(const char* name, TradingOffsets offsets)
{
    SCOPED_TRACE(testing::Message() << name << " with offsets " << offsets.dayHours << ", " << offsets.weekDays);
    const Period period = requirePeriod(name);
    // Exact for all units but months, whose candles vary in length. For them it only sets how far
    // back the walk begins.
    const int length = getPeriodUnitSeconds(period.unit) * period.count;

    // The walk crosses the day from which long candles are counted.
    double start = getCandleStart(at("2000-01-01") - fromSeconds(length) * 50, period, offsets);
    for (int i = 0; i < 200; ++i) {
        const double end = getCandleEnd(start, period, offsets);
        ASSERT_EQ(getCandleStart(start, period, offsets), start) << show(start);
        // For m1 this last minute is the start itself.
        ASSERT_EQ(getCandleStart(end - kOneMinute, period, offsets), start) << show(start);

        // Takes the day offset out again, so that a start at 17:00 with -7 hours becomes midnight
        // of the trading day it belongs to.
        const double unshifted = start - offsets.dayHours * test::kHour;
        // Candles shorter than a day must start at a multiple of their length after midnight,
        // longer ones at midnight itself, hence the smaller of the two.
        ASSERT_EQ(toSeconds(unshifted) % std::min(length, kSecondsPerDay), 0) << show(start);
        if (period.unit == CandlePeriod::M) {
            ASSERT_EQ(show(unshifted, "%d"), "01");
            // Months are counted from January: with a count of 4 the starts are January, May and
            // September, whose zero-based numbers 0, 4 and 8 divide by 4.
            ASSERT_EQ((std::stoi(show(unshifted, "%m")) - 1) % period.count, 0);
        } else {
            // Compared in whole seconds, because the difference of two doubles would carry a
            // rounding error.
            ASSERT_EQ(toSeconds(end) - toSeconds(start), length) << show(start);
        }
        if (period.unit == CandlePeriod::W) {
            ASSERT_EQ(show(unshifted - offsets.weekDays, "%a"), "Sun");
        }
        start = end;
    }
}

TEST(CandlePeriod, CandlesTileTimeUnderEveryOffset)
{
    for (const char* name : {"m1", "m12", "H1", "H8", "D1", "D2", "D365", "W1", "W2", "W51", "M1", "M4", "M6"}) {
        for (int dayOffset = -24; dayOffset <= 24; ++dayOffset) {
            // An offset of 9 days goes beyond a week and -1 goes below zero, so both must be
            // reduced to a place within the week. A fatal assertion only leaves the helper it is
            // in; the macro below makes it end the whole test.
            for (const int weekOffset : {-1, 0, 1, 9})
                ASSERT_NO_FATAL_FAILURE(expectCandlesTile(name, {dayOffset, weekOffset}));
        }
    }
}

TEST(CandlePeriod, TradingDayMonthAndYearTurnTogether)
{
    // With -7 hours, 1 January 2024 opens at this moment, and with it the month and the year. One
    // second earlier still belongs to 31 December and so to the trading month that opened on 30
    // November at 17:00.
    const double turn = at("2023-12-31 17:00");
    double start = 0;
    double end = 0;
    EXPECT_EQ(show(CandlePeriod::getTradingDayStart(turn, -7)), "2023-12-31 17:00");
    EXPECT_EQ(show(CandlePeriod::getTradingDayStart(turn - kOneSecond, -7)), "2023-12-30 17:00");
    CandlePeriod::getTradingMonth(turn - kOneSecond, start, end, -7);
    EXPECT_EQ(show(start) + " to " + show(end), "2023-11-30 17:00 to 2023-12-31 17:00");
    CandlePeriod::getTradingYear(turn, start, end, -7);
    EXPECT_EQ(show(start) + " to " + show(end), "2023-12-31 17:00 to 2024-12-31 17:00");
}

TEST(CandlePeriod, TheWeekendIsThe48HoursFromFridaysClose)
{
    const double saturday = at("2024-01-06");
    for (int dayOffset = -23; dayOffset <= 3; ++dayOffset) {
        // Minutes from Saturday 00:00 to the close: -7 hours gives -420, which is Friday 17:00,
        // and the weekend ends 2880 minutes later at 2460, Sunday 17:00. For offsets above zero no
        // weekend is expected.
        const int close = dayOffset * 60;
        for (int minute = -3 * kMinutesPerDay; minute < 4 * kMinutesPerDay; ++minute) {
            const bool isWeekend = dayOffset <= 0 && minute >= close && minute < close + 2 * kMinutesPerDay;
            // The -1 shows that the call writes the gap start even when it returns false, in which
            // case it must be 0.
            double gapStart = -1;
            ASSERT_EQ(CandlePeriod::isNonTrading(saturday + minute * kOneMinute, dayOffset, gapStart), isWeekend)
                << "offset " << dayOffset << ", minute " << minute;
            ASSERT_DOUBLE_EQ(gapStart, isWeekend ? saturday + dayOffset * test::kHour : 0.0);
        }
    }

    double gapStart = 0;
    // The fraction of a negative date counts forward: -8.75 is day -8, 22 December, plus 0.75 of a
    // day.
    EXPECT_TRUE(CandlePeriod::isNonTrading(-8.75, -7, gapStart)) << "Friday 1899-12-22 18:00";
}

TEST(CandlePeriod, DatesOutsideTheCalendarAreHarmless)
{
    const TradingOffsets offsets{-7, 1};
    for (const double date : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 3e9, 2958466.0, -657435.0}) {
        SCOPED_TRACE(date);
        EXPECT_TRUE(isCalendarDate(CandlePeriod::getTradingDayStart(date, 0)));
        EXPECT_LT(std::abs(CandlePeriod::getWeekStart(date, -7, 1)), kLastCalendarDay + 1);

        // Marker values: getCandle must return false and leave both untouched, which is checked
        // after the loop.
        double start = 1;
        double end = 1;
        for (const char* name : {"t1", "m1", "H4", "D1", "D3", "W1", "W2", "M1"}) {
            const Period period = requirePeriod(name);
            EXPECT_FALSE(CandlePeriod::getCandle(date, start, end, period.unit, period.count, -7, 1)) << name;
            // The start and end functions replace a bad date instead of failing: above zero it
            // acts as the last calendar day, otherwise as 0. NaN compares false with 0 and so
            // takes the second way.
            EXPECT_EQ(showCandle(name, date, offsets), showCandle(name, date > 0 ? kLastCalendarDay : 0, offsets));
        }
        EXPECT_EQ(std::pair(start, end), std::pair(1.0, 1.0));

        // Unlike getCandle, this call overwrites both results with 0 for a bad date.
        CandlePeriod::getTradingMonth(date, start, end, -7);
        EXPECT_EQ(std::pair(start, end), std::pair(0.0, 0.0));
        EXPECT_FALSE(CandlePeriod::isNonTrading(date, -7, start));
    }
    EXPECT_EQ(getCandleEnd(0.0, requirePeriod("D1"), offsets), 0.0);
}

TEST(CandlePeriod, AbsurdOffsetsOverflowNothing)
{
    // Turning such an hour offset into seconds would not fit an int. Only a finite result is asked
    // for, not a particular date.
    for (const int offset : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        for (const char* name : {"m1", "D365", "W1", "W51", "M6"})
            EXPECT_TRUE(std::isfinite(getCandleEnd(at("2024-01-02"), requirePeriod(name), {offset, offset})));
    }
}

TEST(Period, RatiosAreWholeAndAMonthCounts28Days)
{
    EXPECT_EQ(getPeriodRatio("m1", "H4"), 240);
    EXPECT_EQ(getPeriodRatio("H1", "M1"), 672);
    // 30 / 4 is 7.5, and the ratio drops the fraction. Below, D1 is refused because it is longer
    // than H1.
    EXPECT_EQ(getPeriodRatio("m4", "m30"), 7);
    for (const char* base : {"D1", "t1", "m0", "x"})
        EXPECT_THROW(getPeriodRatio(base, "H1"), AssertException) << base;
}

TEST(Period, RefusesArgumentsThatMakeNoSense)
{
    EXPECT_THROW(requirePeriod("m7"), OrtivelException);
    // t1 is a valid period for requirePeriod, but it is not accepted where bars are needed.
    EXPECT_THROW(requireBarPeriod("t1"), OrtivelException);

    const double date = at("2024-01-02");
    // An end of 0.0 means that no end is set, so it passes although it is less than the start.
    EXPECT_NO_THROW(requireStartBeforeEnd(date, 0.0));
    EXPECT_NO_THROW(requireStartBeforeEnd(date, date + kOneSecond / 1000));
    // The two doubles differ, but by only about 9 microseconds, which counts as equal. The
    // millisecond above is enough to count as later.
    EXPECT_THROW(requireStartBeforeEnd(date, date + 1e-10), OrtivelException);
    EXPECT_THROW(requireStartBeforeEnd(HUGE_VAL, date), OrtivelException);
}

} // namespace
} // namespace ortivel
