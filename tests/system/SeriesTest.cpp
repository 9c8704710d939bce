/*
 * Checks that candles put together from the cache, the whole-history slices and a live loader form
 * one series without gaps or seams. A test generates bars, publishes only the older part to the
 * archive, gives the loader the bars, and prepares the cache. It then sets the client's clock and
 * compares received candles with those that Reference computes directly from the bars. Caches are
 * shared between clients through the data path, so one client may prepare what another one reads.
 */
#include "system/Series.h"

#include <random>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;

/// The archive has the market up to some moment, and the loader has all of it.
struct Market
{
    const char* timeframe;
    // Spacing of the generated bars, which may be wider than the timeframe they are published as:
    // the minute markets hold a bar every 5 minutes.
    std::chrono::seconds step;
    const char* from;
    const char* archiveEnd;
    const char* now;
    std::vector<std::string> loaderTimeframes;
    std::vector<std::string> periods;
};

class Series : public SystemTest
{
protected:
    /// Asks random queries under every mode, and compares each answer with the market's own candles.
    void expectOneSeries(const Market& market)
    {
        const double from = at(market.from);
        const double now = at(market.now);
        ArchiveBars bars = randomWalk(from, now, {.step = market.step, .withFirstTick = true});
        std::mt19937 random(7);
        // Drops about one bar in five. This happens before publishing, so archive and loader have
        // the same gaps, and the fixed seed repeats them on each run.
        std::erase_if(bars, [&](const ArchiveBar&) { return random() % 5 == 0; });
        publish(market.timeframe, before(bars, at(market.archiveEnd)));
        // A temporary client fills the cache once. The clients below open the same data path with
        // other offsets, so what is stored must not depend on the offsets. A failed ASSERT leaves
        // only this helper, not the test.
        ASSERT_TRUE(connect().prepare({market.timeframe, from}).succeeded());

        for (const auto& [dayOffset, weekOffset] : {std::pair{0, 0}, {0, 1}, {-7, 0}, {-7, 1}, {2, -1}}) {
            // The loader gets the same offsets as the client, and is declared first so that it
            // outlives the client that points to it. Pairs with a week offset also cover answers
            // given before the request call returns.
            FakeLoader loader(market.loaderTimeframes, bars,
                              weekOffset ? Answers::InsideTheCall : Answers::OnAnotherThread, dayOffset, weekOffset);
            const Client client(server.port(), data.path(), {dayOffset, weekOffset, &loader});
            // The clock runs five hours ahead of the bars, the same distance that other tests
            // write out as 11:00 and 16:00.
            client.setClock(now + 5 * kHour);
            for (const std::string& period : market.periods) {
                for (const auto weekend : {WeekendCandleHide, WeekendCandleShow, WeekendCandleMergeToNextWeek}) {
                    const auto openPrice = static_cast<OpenPriceCandlesMode>(random() % 2);
                    // The failure message of expectSeries() names only the query, so the settings
                    // are added here.
                    SCOPED_TRACE(testing::Message()
                                 << "offsets " << dayOffset << '/' << weekOffset << ", weekend mode " << weekend);
                    client->setWeekendCandleMode(weekend);
                    client->setOpenPriceCandlesMode(openPrice);
                    const Reference reference{period, dayOffset, weekOffset, weekend, openPrice};

                    // Start lies before now - 4 and end not before now - 3, so the range is never
                    // reversed and spans more than a day.
                    const double start = std::uniform_real_distribution(from, now - 4)(random);
                    const double end = std::uniform_real_distribution(now - 3, now)(random);
                    // Yields 1 up to the number of candles from start on: with 7 candles, 1 to 7.
                    // There must be at least one, as a remainder by zero is undefined.
                    const int count = 1 + static_cast<int>(random() % reference.candles(bars, start).size());
                    // The four shapes are an open range, a closed one, a count with a start and a
                    // count back from an end. The first element names its type so that the list
                    // can be deduced.
                    for (const Query& query : {Query{period, from},
                                               {period, start, end},
                                               {period, start, 0, count},
                                               {period, 0, end, count}})
                        expectSeries(client, query, expectedFor(query, reference, bars));
                }
            }
        }
    }
};

TEST_F(Series, MinutesFromCacheAndLoaderAreOneSeries)
{
    // The archive stops on a Monday morning two days before the present, so random ends fall on
    // either side of the switch to the loader.
    expectOneSeries({"m1", 5min, "2024-12-18", "2025-01-06 09:20", "2025-01-08 11:00", {"m1", "m5"}, {"m5", "m15"}});
}

TEST_F(Series, HoursFromCacheAndLoaderAreOneSeries)
{
    // The archive stops on a Sunday evening, inside the candles of W1 and longer periods, which
    // then need bars from both sources.
    expectOneSeries({"H1",
                     1h,
                     "2024-09-03",
                     "2025-03-09 21:00",
                     "2025-03-12 11:00",
                     {"H1", "D1"},
                     {"H1", "H4", "D1", "D3", "W1", "W2", "M1", "M3"}});
}

TEST_F(Series, AnArchiveThatLagsIsMadeUpByTheLoader)
{
    // The loader has to supply almost three months here, across the turn of the year.
    expectOneSeries({"H1",
                     1h,
                     "2024-09-03",
                     "2024-12-15 03:00",
                     "2025-03-09 11:00",
                     {"H1", "D7", "W1"},
                     {"H1", "H12", "D1", "W1", "M1"}});
}

TEST_F(Series, ARangeThatEndsBeforeThePresentSliceIsNotCutAtTheWeekStart)
{
    const ArchiveBars bars = randomWalk(at("2024-12-23"), at("2025-01-03"), {.step = 1h});
    publish("H1", bars);
    const Client client = connect();
    client.setClock(at("2025-01-03 15:00"));
    // 30 December 2024 is the Monday of ISO week 1 of 2025, yet the range ends within 2024. Two
    // full days of hours make the 48 candles asserted below, which also guards the reference
    // itself against a cut.
    const Query query{"H1", at("2024-12-30"), at("2024-12-31 23:00")};
    ASSERT_TRUE(client.prepare(query).succeeded());

    const Candles expected = expectedFor(query, {"H1"}, bars);
    ASSERT_EQ(expected.size(), 48U);
    expectSeries(client, query, expected);
}

TEST_F(Series, WithoutALoaderTheCandleOfTheNewestQuoteIsLeftOut)
{
    const ArchiveBars bars = randomWalk(at("2025-02-03"), at("2025-02-20 10:00"), {.step = 1h});
    publish("H1", bars);
    const Client client = connect();
    ASSERT_TRUE(client.prepare({"D1"}).succeeded());

    // The clock is in a later week than the newest quotes of 20 February, so only the candle of
    // that day is missing.
    client.setClock(at("2025-03-05"));
    expectSeries(client, {"D1"}, Reference{"D1"}.candles(before(bars, at("2025-02-20"))));
    // The clock is now in the same week as the newest quotes, and the series stops where that week
    // begins, on Sunday 16 February.
    client.setClock(at("2025-02-21"));
    expectSeries(client, {"D1"}, Reference{"D1"}.candles(before(bars, at("2025-02-16"))));
}

TEST_F(Series, AWeekendThatIsMergedStaysWithItsMonday)
{
    // The archive ends on Sunday evening, and the client's week begins with the Monday.
    const ArchiveBars bars = randomWalk(at("2025-02-24"), at("2025-03-12 11:00"), {.step = 1h});
    publish("H1", before(bars, at("2025-03-09 21:00")));
    ASSERT_TRUE(connect().prepare({"H1", at("2025-02-24")}).succeeded());

    FakeLoader loader({"H1"}, bars, Answers::InsideTheCall, 0, 1);
    // The cast gives both list elements one type, without which the list could not be deduced.
    for (FakeLoader* const present : {&loader, static_cast<FakeLoader*>(nullptr)}) {
        const Client client(server.port(), data.path(), {.weekOffset = 1, .loader = present});
        client.setClock(at("2025-03-12 16:00"));
        client->setWeekendCandleMode(WeekendCandleMergeToNextWeek);
        // Without a loader the weekend of 8 and 9 March has to go too: it is merged into Monday's
        // candle, and the archive has no bar of that Monday.
        const ArchiveBars known = present ? bars : before(bars, at("2025-03-08"));
        for (const char* period : {"H4", "D1"}) {
            const Query query{period, at("2025-02-24"), at("2025-03-12")};
            expectSeries(client, query, expectedFor(query, {period, 0, 1, WeekendCandleMergeToNextWeek}, known));
        }
    }
}

TEST_F(Series, APastSliceThatTheArchiveHasNotFinishedIsMadeUpByTheLoader)
{
    // In the first days of a year the archive still lacks the last day of the year before.
    const ArchiveBars bars = randomWalk(at("2021-12-20"), at("2022-01-05 11:00"), {.step = 1h});
    publish("H1", before(bars, at("2021-12-31 03:00")));
    ASSERT_TRUE(connect().prepare({"H1", at("2021-12-20")}).succeeded());

    FakeLoader loader({"H1"}, bars, Answers::OnAnotherThread);
    const Client client = connect({.loader = &loader});
    client.setClock(at("2022-01-05 16:00"));
    // The ranges reach the unfinished end of 2021 in different ways. The count of 30 hours back
    // from 19:00 on 31 December, for instance, passes the archive's end at 03:00, so it needs
    // candles from both sources.
    for (const Query& query : {Query{"H6", at("2021-12-27"), at("2021-12-31 19:00")},
                               {"D2", at("2021-12-22"), at("2021-12-30 01:00")},
                               {"H1", 0, at("2021-12-31 19:00"), 30},
                               {"W1", at("2021-12-20"), at("2021-12-31")}})
        expectSeries(client, query, expectedFor(query, {query.period}, bars));

    // What is stored in full still comes from the cache alone.
    const std::size_t requests = loader.requestCount();
    // The last H6 candle runs from 06:00 to 12:00 on 30 December, well before the archive's end,
    // so the loader has nothing to add.
    const Query stored{"H6", at("2021-12-21"), at("2021-12-30 11:00")};
    expectSeries(client, stored, expectedFor(stored, {"H6"}, bars));
    EXPECT_EQ(loader.requestCount(), requests);
}

TEST_F(Series, APastSliceThatTheArchiveHasFinishedComesFromTheCacheAlone)
{
    const ArchiveBars bars = randomWalk(at("2021-12-20"), at("2022-01-05 11:00"), {.step = 1h});
    publish("H1", before(bars, at("2022-01-04 03:00")));
    // The range ends at 12:00, but hours are stored by the year. As the archive already reaches
    // into 2022, the year 2021 comes complete, and the later query up to 19:00 needs no request to
    // the loader.
    ASSERT_TRUE(connect().prepare({"H1", at("2021-12-20"), at("2021-12-31 12:00")}).succeeded());

    FakeLoader loader({"H1"}, bars, Answers::OnAnotherThread);
    const Client client = connect({.loader = &loader});
    client.setClock(at("2022-01-05 16:00"));
    const Query query{"H6", at("2021-12-27"), at("2021-12-31 19:00")};
    expectSeries(client, query, expectedFor(query, {"H6"}, bars));
    EXPECT_EQ(loader.requestCount(), 0U);
}

/// An archive that has not finished last week, or last year, and ranges of any shape that end anywhere.
class LaggingSeries : public SystemTest
{
protected:
    // Works like the helper of Series, but places the random ends around the archive's end instead
    // of near the present, and adds ranges that lie exactly on candle borders.
    void expectOneSeries(const Market& market, const std::vector<std::pair<int, int>>& offsets)
    {
        const double from = at(market.from);
        const double archiveEnd = at(market.archiveEnd);
        const double now = at(market.now);
        ArchiveBars bars = randomWalk(from, now, {.step = market.step, .seed = 5, .withFirstTick = true});
        std::mt19937 random(5);
        std::erase_if(bars, [&](const ArchiveBar&) { return random() % 5 == 0; });
        publish(market.timeframe, before(bars, archiveEnd));
        ASSERT_TRUE(connect().prepare({market.timeframe, from}).succeeded());

        for (const auto& [dayOffset, weekOffset] : offsets) {
            FakeLoader loader(market.loaderTimeframes, bars, Answers::OnAnotherThread, dayOffset, weekOffset);
            const Client client(server.port(), data.path(), {dayOffset, weekOffset, &loader});
            client.setClock(now + 5 * kHour);
            for (const std::string& period : market.periods) {
                for (const auto weekend : {WeekendCandleHide, WeekendCandleShow, WeekendCandleMergeToNextWeek}) {
                    const auto openPrice = static_cast<OpenPriceCandlesMode>(random() % 2);
                    SCOPED_TRACE(testing::Message() << "offsets " << dayOffset << '/' << weekOffset << ", weekend mode "
                                                    << weekend << ", open price " << openPrice);
                    client->setWeekendCandleMode(weekend);
                    client->setOpenPriceCandlesMode(openPrice);
                    const Reference reference{period, dayOffset, weekOffset, weekend, openPrice};

                    // Start lies more than two days before the archive's end, and end falls
                    // between one day before it and the present. Ranges thus stop on both sides of
                    // the switch.
                    const double start = std::uniform_real_distribution(from, archiveEnd - 2)(random);
                    const double end = std::uniform_real_distribution(archiveEnd - 1, now)(random);
                    // May exceed the number of candles in the range, in which case the whole range
                    // is due.
                    const int count = 1 + static_cast<int>(random() % 50);
                    // The last two shapes have no start and no positive count, so expectedFor()
                    // takes the newest 300 candles; a count of -1 must act like none.
                    for (const Query& query : {Query{period, start, end},
                                               {period, reference.candleStart(start), reference.candleEnd(end)},
                                               {period, start, end, count},
                                               {period, 0, end, count},
                                               {period, 0, end},
                                               {period, 0, 0, -1}})
                        expectSeries(client, query, expectedFor(query, reference, bars));
                }
            }
        }
    }
};

// An m6 candle cannot be put together from whole m5 candles, whereas m20 can be built from either
// timeframe of the loader.
TEST_F(LaggingSeries, MinutesOfAWeekThatTheArchiveHasNotFinished)
{
    // The last week of 2020 is its 53rd.
    expectOneSeries({"m1", 5min, "2020-12-14", "2020-12-30 10:00", "2021-01-06 11:00", {"m1", "m5"}, {"m6", "m20"}},
                    {{5, 0}, {0, -1}, {-7, -1}});
}

// H3 and H6 are no multiples of the loader's H4, while D1 and D2 are.
TEST_F(LaggingSeries, HoursOfAYearThatTheArchiveHasNotFinished)
{
    // 1 January 2022 was a Saturday.
    expectOneSeries({"H1",
                     1h,
                     "2021-10-01",
                     "2021-12-31 03:00",
                     "2022-01-05 11:00",
                     {"H1", "H4", "W1"},
                     {"H3", "H6", "D1", "D2", "W1", "M3"}},
                    {{0, 0}, {-7, 1}, {5, -1}});
}

/// Whole-history slices as the archive has them: its days end at 17:00.
class LongSeries : public SystemTest
{
protected:
    // Publishes whole-history slices up to archiveEnd, but hours only from firstHour on. Older
    // candles can then come from nowhere but the slices, whose last week or month may be
    // incomplete.
    void publishMarket(const char* firstHour, const char* archiveEnd)
    {
        const ArchiveBars stored = before(bars, at(archiveEnd));
        for (const char* timeframe : {"D1", "W1", "M1"}) {
            ArchiveBars whole;
            for (const Candle& candle : Reference{timeframe, kDayOffset}.candles(stored))
                whole.push_back(toArchiveBar(candle));
            archive.addBars(kInstrument, kStream, timeframe, whole);
        }
        // The number of bars before firstHour serves as the index of the first one to publish,
        // which needs bars in ascending order.
        publish("H1", {stored.begin() + std::ssize(before(stored, at(firstHour))), stored.end()});
    }

    // Fills in the period of each shape, prepares it and compares the answer with the whole
    // market. The cache keeps growing from one query to the next, and the caller must have set the
    // clock.
    void expectEveryPeriod(const Client& client, const std::vector<Query>& shapes)
    {
        for (const char* period : {"D1", "D5", "W1", "W3", "M1", "M6"}) {
            for (Query query : shapes) {
                query.period = period;
                ASSERT_TRUE(client.prepare(query).succeeded());
                expectSeries(client, query, expectedFor(query, {period, kDayOffset}, bars));
            }
        }
    }

    // Seven hours back from midnight is 17:00, where the archive's days end.
    static constexpr int kDayOffset = -7;
    const ArchiveBars bars =
        randomWalk(at("2021-03-10 17:00"), at("2025-03-12 11:00"), {.step = 3h, .skipWeekends = true});
};

TEST_F(LongSeries, OlderCandlesComeFromTheWholeHistorySlice)
{
    publishMarket("2023-05-17 10:00", "2025-03-07 17:00");
    FakeLoader loader({"H1"}, bars, Answers::OnAnotherThread, kDayOffset);
    const Client client = connect({.dayOffset = kDayOffset, .loader = &loader});
    client.setClock(at("2025-03-12 16:00"));

    // The shapes cross the first stored hour of 17 May 2023, begin before the first bar, end the
    // day before it, count back 40 candles, and ask for more candles than exist: the market spans
    // fewer than 1,470 days.
    expectEveryPeriod(client, {{"", at("2023-02-01"), at("2023-08-01")},
                               {"", at("2021-01-01")},
                               {"", at("2020-06-01"), at("2021-03-09")},
                               {"", 0, at("2023-06-01"), 40},
                               {"", 0, 0, 2000}});
}

TEST_F(LongSeries, TheWholeHistorySliceEndsWhereTheLoaderBegins)
{
    // So little hour history that the loader's first candle lies before the switch to it.
    publishMarket("2025-03-04 10:00", "2025-03-06 17:00");
    FakeLoader loader({"H1"}, bars, Answers::InsideTheCall, kDayOffset);
    const Client client = connect({.dayOffset = kDayOffset, .loader = &loader});
    client.setClock(at("2025-03-12 16:00"));

    // The expected candles still come from the full market, so a gap or a doubled candle where
    // slice and loader meet would show.
    expectEveryPeriod(client, {{"", at("2024-06-01")}, {"", 0, 0, 8}});

    // What the loader does not have, the slice does not make up with a month that is still growing.
    FakeLoader empty({"H1"}, {}, Answers::InsideTheCall);
    const Client other(server.port(), data.path(), {.dayOffset = kDayOffset, .loader = &empty});
    other.setClock(at("2025-04-09"));
    // No prepare() is needed, as the loop above has cached M1 already. The archive's March candle
    // stops on 6 March and must not be delivered, so the series ends with February, which closes
    // on the 28th at 17:00.
    expectSeries(other, {"M1"}, Reference{"M1", kDayOffset}.candles(before(bars, at("2025-02-28 17:00"))));
}

TEST_F(LongSeries, ARangeThatEndsBeforeThePresentSliceTakesItsLastDaysFromTheWholeHistorySlice)
{
    // Hours begin only on 2 January, after the end of the query below, so its December days can
    // come from the D1 slice alone.
    publishMarket("2025-01-02 10:00", "2025-01-03 10:00");
    const Client client = connect({.dayOffset = kDayOffset});
    client.setClock(at("2025-01-03 16:00"));
    const Query query{"D1", at("2024-12-20"), at("2024-12-31 12:00")};
    ASSERT_TRUE(client.prepare(query).succeeded());

    expectSeries(client, query, expectedFor(query, {"D1", kDayOffset}, bars));
}

} // namespace
} // namespace ortivel::test
