/*
 * Checks how candles are built from bars that arrive newest first. Generated bars go through the
 * builder singly and in slices, and the candles must equal those that Reference computes from the
 * same bars; the remaining tests use chosen dates for weekends, rounding, disorder and refusals.
 * Bar lists are kept oldest first and read from the back. A flush has to follow the last bar,
 * because it hands over the candle still being built.
 */
#include "BarBuilding/ReverseBarBuilder.h"

#include "BarBuilding/Collector.h"
#include "BarBuilding/DateFilters.h"
#include "Common/Errors/AssertException.h"
#include "support/Reference.h"

#include <gmock/gmock.h>

#include <random>
#include <span>

namespace ortivel::test {
namespace {

using testing::ElementsAre;

constexpr double kSecond = kMinute / 60;

/// Bars of unrelated prices about `step` apart, up to 25 seconds past their minute. Some are missing, and so are
/// whole days and, now and then, more than a week.
ArchiveBars makeRaggedBars(double from, double to, double step)
{
    std::mt19937 random(1);
    const auto draw = [&] { return static_cast<double>(random() % 1000); };
    // The second price lies in 1000 to 1999 and the third in -999 to 0, so they enclose the first
    // and fourth, which stay in 0 to 999.
    const auto drawPrices = [&] { return ArchiveBar::Prices{draw(), 1000 + draw(), -draw(), draw()}; };

    ArchiveBars bars;
    for (double day = from; day < to; ++day) {
        if (random() % 6 == 0) {
            // With the skipped day and the loop's own step, the 9 makes ten missing days in a row.
            day += random() % 8 == 0 ? 9 : 0;
            continue;
        }
        // Rounded, because 1 / step may fall just short of a whole number: 480 bars a day for
        // three minutes, 24 for an hour.
        for (int index = 0; index < std::lround(1 / step); ++index) {
            const double lateness = random() % 2 ? 0 : draw() / 40 * kSecond;
            if (random() % 4 != 0)
                bars.push_back({day + index * step + lateness, drawPrices(), drawPrices(), draw()});
        }
    }
    return bars;
}

/// Feeds the bars one by one, or as the read view does: a slice at a time, newest slice first.
Candles build(const Reference& how, const ArchiveBars& bars, double end, bool inSlices)
{
    constexpr std::size_t kSliceSize = 97;

    std::vector<SliceBar> kept;
    for (const auto& [date, bid, ask, volume, firstTick] : bars) {
        // The second of margin keeps out a bar that belongs at the end but whose computed date
        // lies a hair before it.
        if (end == 0 || date < end - kSecond)
            kept.emplace_back().bar = {date,     bid.open, bid.high, bid.low,   bid.close, volume,
                                       ask.open, ask.high, ask.low,  ask.close, volume};
    }

    Collector built;
    ReverseBarBuilder builder(built, requirePeriod(how.period), how.weekend, end, {how.dayOffset, how.weekOffset});
    for (std::span rest(kept); !rest.empty();) {
        // The oldest slice takes what is left: 200 bars go as 97, 97 and 6.
        const std::size_t size = inSlices ? std::min(kSliceSize, rest.size()) : 1;
        if (inSlices)
            builder.onBars(rest.last(size));
        else
            builder.onBar(rest.back().bar);
        rest = rest.first(rest.size() - size);
    }
    builder.flush();
    return built.candles;
}

void expectGroupBy(const ArchiveBars& bars, const std::vector<const char*>& periods)
{
    std::mt19937 random(2);
    std::uniform_real_distribution anyDate(bars.front().date, bars.back().date);
    for (const char* period : periods) {
        for (const auto& [day, week] : {std::pair{0, 0}, {0, 1}, {-7, 0}, {-7, 1}, {-1, -1}, {-12, 3}, {2, -1}}) {
            for (const auto weekend : {WeekendCandleHide, WeekendCandleShow, WeekendCandleMergeToNextWeek}) {
                const Reference reference{period, day, week, weekend};
                for (const double end : {0.0, anyDate(random), anyDate(random)}) {
                    const Candles expected = reference.candles(bars, 0, end);
                    for (const bool inSlices : {false, true}) {
                        // The builder gets the end of the candle around the random date, while the
                        // reference was given the date itself. 0 stays 0 and means no end.
                        const Candles built = build(reference, bars, end > 0 ? reference.candleEnd(end) : 0, inSlices);
                        ASSERT_EQ(firstDifference(built, expected), "")
                            << period << ", offsets " << day << '/' << week << ", mode " << weekend << ", to "
                            << show(end) << (inSlices ? ", in slices" : ", bar by bar");
                    }
                }
            }
        }
    }
}

TEST(ReverseBarBuilder, CandlesFromMinutesEqualAPlainGroupBy)
{
    expectGroupBy(makeRaggedBars(at("2024-12-26"), at("2025-01-14"), 3 * kMinute),
                  {"m1", "m5", "m12", "m15", "m30", "H1"});
}

TEST(ReverseBarBuilder, CandlesFromHoursEqualAPlainGroupBy)
{
    // Candles of several days or weeks are counted from the year 2000, in both directions.
    expectGroupBy(makeRaggedBars(at("1999-10-01"), at("2000-07-10"), kHour),
                  {"H1", "H3", "H8", "H12", "D1", "D2", "D7", "D365", "W1", "W3", "M1", "M4", "M6"});
}

/// Each candle's date and the number of its bars.
std::vector<std::string> describe(const Candles& candles)
{
    std::vector<std::string> texts;
    // Value 4 is volume1 in the order in which Collector stores a bar.
    for (const Candle& candle : candles)
        texts.push_back(show(candle.date, "%a %R x") + std::to_string(std::lround(candle.values[4])));
    return texts;
}

TEST(ReverseBarBuilder, AMergedWeekendJoinsItsMondayStandsInForItOrIsDropped)
{
    // The three bars after the newest one fall on Sunday, Saturday and Friday. With a Monday bar
    // the weekend joins it, giving x3. With a Tuesday or Wednesday bar and no Monday, the
    // weekend's two bars become the Monday candle. When nothing newer than Sunday arrives, the
    // weekend is dropped, whether the end is Monday or open.
    const struct
    {
        const char* newestBar;
        const char* end;
        std::vector<std::string> candles;
    } cases[] = {
        {"2024-01-08 12:00", "2024-01-09", {"Mon 00:00 x3", "Fri 00:00 x1"}},
        {"2024-01-09 12:00", "2024-01-10", {"Tue 00:00 x1", "Mon 00:00 x2", "Fri 00:00 x1"}},
        {"2024-01-10 12:00", "", {"Wed 00:00 x1", "Mon 00:00 x2", "Fri 00:00 x1"}},
        {"2024-01-07 18:00", "2024-01-08", {"Fri 00:00 x1"}},
        {"2024-01-07 18:00", "", {"Fri 00:00 x1"}},
    };
    for (const auto& c : cases) {
        Collector built;
        ReverseBarBuilder builder(built, requirePeriod("D1"), WeekendCandleMergeToNextWeek, at(c.end), {});
        for (const char* date : {c.newestBar, "2024-01-07 12:00", "2024-01-06 12:00", "2024-01-05 12:00"})
            builder.onBar(barAt(at(date)));
        builder.flush();
        EXPECT_EQ(describe(built.candles), c.candles) << c.newestBar << " to " << c.end;
    }
}

TEST(ReverseBarBuilder, OnlyOlderBarsCountEachAtItsNearestSecond)
{
    const double ten = at("2024-01-02 10:00");
    Collector built;
    ReverseBarBuilder builder(built, requirePeriod("m5"), WeekendCandleShow, 0, {});
    // The bar at 10:01 counts; its repeat does not, nor do NaN, 1e300, 0 and the later 11:00.
    // Order goes by the exact date: 0.4 s past ten is passed over after 0.2 s past, but 0.4 s
    // before ten is older and counts at 10:00:00, as the third bar. At 0.6 s before ten the
    // nearest second is 09:59:59, in the candle of 09:55.
    for (const double date : {std::nan(""), 1e300, ten + kMinute, ten + kMinute, ten + kHour, 0.0, ten + 0.2 * kSecond,
                              ten + 0.4 * kSecond, ten - 0.4 * kSecond, ten - 0.6 * kSecond})
        EXPECT_TRUE(builder.onBar(barAt(date)));
    builder.flush();
    EXPECT_THAT(describe(built.candles), ElementsAre("Tue 10:00 x3", "Tue 09:55 x1"));
}

TEST(ReverseBarBuilder, TheLastHalfMinuteBeforeAWeekDoesNotDoubleIt)
{
    Collector built;
    ReverseBarBuilder builder(built, requirePeriod("W1"), WeekendCandleShow, 0, {});
    // On Saturday, 23:59:50 and 23:59:40 are within half a minute of Sunday and join Monday's bar
    // in the week of the 7th. 23:59:20 is further away and falls in the week before.
    for (const char* date : {"2024-01-08", "2024-01-06 23:59:50", "2024-01-06 23:59:40", "2024-01-06 23:59:20"})
        builder.onBar(barAt(at(date)));
    builder.flush();
    EXPECT_THAT(describe(built.candles), ElementsAre("Sun 00:00 x3", "Sun 00:00 x1"));
}

TEST(ReverseBarBuilder, ARefusalStopsTheReadingAndLeavesTheNewCandlePending)
{
    Collector built;
    built.wantsMore = false;
    ReverseBarBuilder builder(built, requirePeriod("H1"), WeekendCandleShow, 0, {});
    // Nothing is pending yet, so there is nothing to refuse.
    EXPECT_TRUE(builder.flush());
    EXPECT_TRUE(builder.onBar(barAt(at("2024-01-02 10:00"))));
    // The 09:59 bar completes the 10:00 candle, which is refused, yet the bar itself is kept and
    // comes out with the next flush.
    EXPECT_FALSE(builder.onBar(barAt(at("2024-01-02 09:59"))));
    EXPECT_FALSE(builder.flush());
    EXPECT_TRUE(builder.flush());
    EXPECT_THAT(describe(built.candles), ElementsAre("Tue 10:00 x1", "Tue 09:00 x1"));
}

TEST(ReverseBarBuilder, WholeSlicesBuildWhatTheirBarsDoOneByOne)
{
    std::vector<SliceBar> bars;
    for (const auto& [date, bid, ask, volume, firstTick] : makeRaggedBars(at("2024-01-03"), at("2024-01-24"), kMinute))
        bars.emplace_back().bar = {date,     bid.open, bid.high, bid.low,   bid.close, volume,
                                   ask.open, ask.high, ask.low,  ask.close, volume};

    // Dates that repeat, are missing, or are out of order, within the range and beyond it.
    const double from = bars[700].bar.date;
    const double to = bars[bars.size() - 700].bar.date;
    // As 611 is 5 more than a multiple of 6, the steps go through the six kinds of date in turn.
    // Indexes 50 and 661 lie before `from`, which is at 700, and 1272 lies after it.
    for (std::size_t i = 50; i + 3 < bars.size(); i += 611) {
        const double dates[] = {bars[i + 1].bar.date, bars[i + 3].bar.date, bars[i - 3].bar.date, 0, std::nan(""), 1};
        bars[i].bar.date = dates[i % std::size(dates)];
    }

    for (const char* period : {"m1", "m15", "H4", "W1"}) {
        for (const bool wantsMore : {true, false}) {
            const auto buildFromSlicesOf = [&](std::size_t size, auto feed) {
                Collector built;
                built.wantsMore = wantsMore;
                ReverseBarBuilder builder(built, requirePeriod(period), WeekendCandleMergeToNextWeek, 0, {});
                RangeBarFilter filter(from, to, builder);
                for (std::span rest(bars); !rest.empty(); rest = rest.first(rest.size() - size)) {
                    size = std::min(size, rest.size());
                    // After a refusal the older bars are not read, but the pending candle is still
                    // flushed below.
                    if (!feed(filter, rest.last(size)))
                        break;
                }
                builder.flush();
                return built.candles;
            };
            // A refusal can come in the middle of a slice of 256, and the bars left in it must not
            // change the candles.
            const Candles whole = buildFromSlicesOf(256, [](auto& chain, auto slice) { return chain.onBars(slice); });
            const Candles single = buildFromSlicesOf(1, [](auto& chain, auto one) { return chain.onBar(one[0].bar); });
            EXPECT_EQ(firstDifference(whole, single), "") << period;
        }
    }
}

TEST(ReverseBarBuilder, AnUnknownWeekendModeFailsOnlyWhereTheModeMatters)
{
    Collector built;
    const auto unknown = static_cast<WeekendCandleMode>(3);
    // For D1 the mode is rejected on construction, before a bar arrives. D2 accepts it, as its
    // candles do not depend on the mode.
    EXPECT_THROW(ReverseBarBuilder(built, requirePeriod("D1"), unknown, 0, {}), AssertException);
    EXPECT_NO_THROW(ReverseBarBuilder(built, requirePeriod("D2"), unknown, 0, {}));
}

} // namespace
} // namespace ortivel::test
