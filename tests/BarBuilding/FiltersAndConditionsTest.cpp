/*
 * Checks where the date filters draw their limits and which candle makes a count condition end a
 * reading. Both are judged by the answer of onBar, true to go on and false to stop. The conditions
 * get their candles newest first.
 */
#include "BarBuilding/Collector.h"
#include "BarBuilding/DateFilters.h"
#include "BarBuilding/MinCountConditions.h"

#include <gtest/gtest.h>

namespace ortivel::test {
namespace {

TEST(DateFilters, CompareInWholeMillisecondsAndNeverStopAReadingThemselves)
{
    constexpr double kMillisecond = kMinute / 60000;
    const double from = at("2024-01-02 10:00");
    const double to = at("2024-01-02 11:00");
    // Dates are rounded first and the end is excluded: 0.4 ms before `to` counts as `to` and is
    // out, 0.6 ms before it counts as a millisecond earlier and is in. NaN passes none of the
    // filters.
    const struct
    {
        double date;
        bool inRange, beforeEnd, fromStart;
    } cases[] = {
        {to + 0.4 * kMillisecond, false, false, true},   {to - 0.4 * kMillisecond, false, false, true},
        {to - 0.6 * kMillisecond, true, true, true},     {from - 0.4 * kMillisecond, true, true, true},
        {from - 0.6 * kMillisecond, false, true, false}, {std::nan(""), false, false, false},
    };

    // Only a bar that is passed on gets this receiver's refusal.
    Collector next;
    next.wantsMore = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(!RangeBarFilter(from, to, next).onBar(barAt(c.date)), c.inRange);
        EXPECT_EQ(!EndDateFilter(to, next).onBar(barAt(c.date)), c.beforeEnd);
        EXPECT_EQ(!RangeBarFilter(from, kEndOfTime, next).onBar(barAt(c.date)), c.fromStart);
    }
}

/// The answers to candles of the days 14, 13, ... 10: '+' to go on and '-' to stop.
std::string answersOf(IMinCountCondition&& condition)
{
    std::string answers;
    for (int day = 14; day >= 10; --day) {
        const bool wantsMore = condition.onBar(barAt(day));
        EXPECT_NE(wantsMore, condition.isSatisfied());
        answers += wantsMore ? '+' : '-';
    }
    return answers;
}

TEST(MinCountConditions, TheCandleThatReachesTheCountOrTheDateIsTheLast)
{
    EXPECT_EQ(answersOf(MinCountCondition(3)), "++---");
    EXPECT_EQ(answersOf(MinCountCondition(0)), "-----");
    // Either limit is enough: the second candle, day 13, stops this one though day 11 is still
    // ahead.
    EXPECT_EQ(answersOf(MinCountDateCondition(2, 11)), "+----");
    EXPECT_EQ(answersOf(MinCountDateCondition(9, 12)), "++---");
    // Day 12 is still later than 11.5, so day 11 is the first to reach the date.
    EXPECT_EQ(answersOf(MinCountDateCondition(9, 11.5)), "+++--");
    EXPECT_EQ(answersOf(MinCountEmptyCondition()), "+++++");
}

} // namespace
} // namespace ortivel::test
