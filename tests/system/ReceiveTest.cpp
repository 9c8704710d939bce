/*
 * Checks how a receive task turns prepared cache files into candles. It downloads nothing, goes
 * from the newest candle back until the start date or the count ends the series, and calls the
 * client for each bar. The results are compared with candles that Reference computes from the same
 * bars. Tests that spoil files show two outcomes: unreadable files at the newest end are cleared
 * and the series starts further back, while one that is met after candles were delivered fails the
 * task. Either way the next prepare downloads them again.
 */
#include "system/Series.h"

#include "support/RecordingLogger.h"

#include <gmock/gmock.h>

#include <climits>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

/// Three years of hour bars, prepared, and a clock that is years ahead of them.
class Receive : public SystemTest
{
protected:
    Receive() { publish("H1", bars); }

    Client prepareAll(const ClientOptions& options = {}) const
    {
        Client client = connect(options);
        client.setClock(at("2030-06-01"));
        EXPECT_TRUE(client.prepare(everything).succeeded());
        return client;
    }

    std::filesystem::path historyFile(const std::string& name) const { return cacheFolder() / "EURUSD_Bid" / name; }
    void damage(const std::string& name) const { writeFile(historyFile(name), std::string(500, 'x')); }

    const ArchiveBars bars = randomWalk(at("2021-01-01"), at("2024-01-01"), {.step = 4h});
    const Query everything{"H4", at("2021-01-01"), at("2024-06-01")};
    const Candles all = Reference{"H4"}.candles(bars);
};

TEST_F(Receive, DatesAreWidenedToCandlesAndTheCountOrTheStartEndsTheSeries)
{
    // Dates inside a day take in its whole candle: 30 December 10:00 to 2 January 10:00 gives
    // four. Beside a start date a count of 0 or less sets no limit, and a large one does not reach
    // past that date; without a start date 0 means 300. Without an end date the series stops at
    // the last complete candle, 30 December, though an explicit later end includes the 31st.
    const struct
    {
        const char *start, *end;
        int count;
        const char* newest;
        std::size_t size;
    } cases[] = {
        {"2022-12-30 10:00", "2023-01-02 10:00", 0, "2023-01-02", 4},
        {"2022-12-30", "2023-01-02", -5, "2023-01-02", 4},
        {"2022-12-30", "2023-01-02", 3, "2023-01-02", 3},
        {"2022-12-30", "2023-01-02", INT_MAX, "2023-01-02", 4},
        {"", "2023-01-02", 0, "2023-01-02", 300},
        {"", "2023-01-02", 1, "2023-01-02", 1},
        {"", "2021-01-10", 500, "2021-01-10", 10},
        {"1900-01-01", "2021-01-10", 0, "2021-01-10", 10},
        {"2023-12-30", "2026-01-01", 0, "2023-12-31", 2},
        {"2023-12-28", "", 0, "2023-12-30", 3},
        {"", "2020-12-31", 0, "2020-12-31", 0},
        {"2024-01-01", "2026-01-01", 0, "2020-12-31", 0},
    };
    const Client client = prepareAll();
    for (const auto& c : cases) {
        const Candles expected = newest(Reference{"D1"}.candles(bars, 0, at(c.newest)), static_cast<int>(c.size));
        // Guards the table itself: a row that claims more candles than the bars can give would
        // otherwise be compared with too short a series.
        ASSERT_EQ(expected.size(), c.size);
        expectSeries(client, {"D1", at(c.start), at(c.end), c.count}, expected);
    }
}

TEST_F(Receive, OnlyWhatWasPreparedIsRead)
{
    const Client client = connect();
    server.clearRequests();
    expectSeries(client, everything, {});
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST_F(Receive, BadRequestsAreRefusedOrFail)
{
    const Failure reversed{8, "Start date is greater than end date."};
    // Where starts is false the request is refused with an error and no task ends; the others fail
    // while running. An end that is 1e-9 days, under 0.1 milliseconds, after the start is refused
    // like a reversed range.
    const struct
    {
        Query query;
        bool starts;
        Failure failure;
    } cases[] = {
        {{"H1", 45000, 44000}, false, reversed},
        {{"H1", 45000, 45000 + 1e-9}, false, reversed},
        {{"H5"}, false, {8, "Invalid timeframe tf=H5"}},
        {{"t1"}, false, {8, "Invalid timeframe tf=t1"}},
        {{"H1", 0, 0, 0, "XAU"}, true, {9, "Default price stream not found for instrument XAU"}},
        {{"H1", 0, 0, 0, kInstrument, "Mid"}, true, {9, "PriceStream not found instrument EUR/USD priceStream=Mid"}},
    };
    const Client client = connect();
    for (const auto& c : cases) {
        const Report report = client.receive(c.query);
        EXPECT_EQ(report.endedAs(End::Failed), c.starts) << report;
        EXPECT_THAT(report.failures, ElementsAre(c.failure));
    }
}

TEST_F(Receive, NoSliceOlderThanTheStartDateIsRead)
{
    publish("D1", randomWalk(at("2015-01-01 17:00"), at("2024-01-01"), {.step = 24h}));
    const Client client = prepareAll();
    ASSERT_TRUE(client.prepare({"D1", at("2015-01-01")}).succeeded());
    ASSERT_TRUE(exists(historyFile("D1.hst")));
    // Either file would spoil the series if it were read. The year 2023 cannot satisfy a count of
    // 5000, and even that must not lead past the start date.
    damage("D1.hst");
    damage("H1/2022.hst");

    for (const int count : {0, 5000}) {
        const Query query{"D1", at("2023-01-01"), everything.end, count};
        expectSeries(client, query, expectedFor(query, {"D1"}, bars));
    }
}

TEST_F(Receive, ALostOrDamagedNewestFileIsRepairedAndPreparedAgain)
{
    const Client client = prepareAll();
    for (const bool isLost : {true, false}) {
        if (isLost)
            remove(historyFile("H1/2023.hst"));
        else
            damage("H1/2023.hst");
        // With 2022 damaged as well, the repair has to go back over two files until it finds 2021
        // readable. The task then succeeds with 2021 alone, and the next prepare needs two steps,
        // one for each year.
        damage("H1/2022.hst");

        expectSeries(client, everything, Reference{"H4"}.candles(before(bars, at("2022-01-01"))));
        EXPECT_EQ(client.prepare(everything).steps, 2);
        expectSeries(client, everything, all);
    }
}

TEST_F(Receive, ARepairClearsAnyNumberOfSlices)
{
    const ArchiveBars weekly = randomWalk(at("2021-01-06"), at("2023-02-01"), {.step = 7 * 24h});
    publish("m1", weekly);
    const Client client = prepareAll();
    const Query minutes{"m1", everything.start, everything.end};
    ASSERT_GT(client.prepare(minutes).steps, 104);

    const std::string oldest = readFile(historyFile("m1/2021_1-4.hst"));
    remove_all(historyFile("m1"));
    // Only the file with the four bars of January 2021 comes back. The other 104 of the 108 weekly
    // bars have lost theirs, and the repair must get past them all to reach a readable slice.
    writeFile(historyFile("m1/2021_1-4.hst"), oldest);
    expectSeries(client, minutes, Reference{"m1"}.candles(before(weekly, at("2021-02-01"))));
}

TEST_F(Receive, ARepairNeedsTheCacheToItself)
{
    const Client client = prepareAll();
    Report meanwhile;
    Recorder reader;
    // The callback holds up the reader, which is still using the cache, until the inner receive()
    // is over. That one finds the newest file lost and needs the cache to itself for the repair,
    // so it can only give up with the busy error.
    reader.onProgress = [&](Task*) {
        remove(historyFile("H1/2023.hst"));
        meanwhile = client.receive(everything);
    };
    ASSERT_TRUE(client->executeTask(client.createReceive(&reader, {"H4", 0, 0, 1}).get(), nullptr));
    reader.waitForEnd();

    const Failure busy{0, "Quotes storage is busy to long. Please wait and try to remove the quotes again."};
    EXPECT_THAT(meanwhile.failures, ElementsAre(busy));
    EXPECT_TRUE(client.receive(everything).succeeded());
}

TEST_F(Receive, ADamagedFileFurtherBackFailsTheTaskWithoutAPartialCandle)
{
    const Client client = prepareAll();
    damage("H1/2022.hst");

    // The year 2023 begins in the middle of such a candle.
    const Report report = client.receive({"D7", everything.start, everything.end});
    ASSERT_TRUE(report.endedAs(End::Failed)) << report;
    EXPECT_EQ(report.failures[0].code, ErrorCode::CacheCorrupted);
    // The candles of 2023 were already delivered when the damage was met. The one that starts on
    // 31 December 2022 has bars in both files and is held back, so the oldest delivered is that of
    // 7 January.
    EXPECT_EQ(firstDifference(report.candles, Reference{"D7"}.candles(bars, at("2023-01-07"))), "");

    EXPECT_EQ(client.prepare(everything).steps, 1);
    expectSeries(client, everything, all);
}

TEST_F(Receive, ACancelFromInsideABarIsReportedAtOnceAndTheTaskCanRunAgain)
{
    const Client client = prepareAll();
    Recorder recorder;
    // The counter belongs to the callback and goes on in the second run, which starts at 4 and so
    // never triggers the cancel again.
    recorder.onProgress = [&, seen = 0](Task* task) mutable {
        if (++seen == 3) {
            client->cancelTask(task);
            EXPECT_TRUE(recorder.report().endedAs(End::Canceled));
        }
    };
    // Cancelling a task that has ended, here and after waitForEnd(), must not add another end.
    recorder.onEnd = [&](Task* task) { client->cancelTask(task); };
    const auto task = client.createReceive(&recorder, everything);
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    recorder.waitForEnd();
    client->cancelTask(task.get());
    EXPECT_TRUE(recorder.report().endedAs(End::Canceled)) << recorder.report();
    EXPECT_EQ(recorder.report().candles, newest(all, 3));

    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    const Report both = recorder.waitUntil([](const Report& report) { return report.ends.size() == 2; });
    EXPECT_EQ(both.ends.back(), End::Completed);
    // The recorder is not reset between the runs, so the three candles of the first stand before
    // the whole series of the second.
    EXPECT_EQ(both.candles.size(), 3 + all.size());
}

TEST_F(Receive, ACancelFromOutsideStopsASlowClientBetweenBars)
{
    const Client client = prepareAll();
    Recorder recorder;
    // From 2023 on there are 365 * 6 = 2190 candles at 10 ms or more each, so fewer than 2000
    // means that the cancel cut the run short.
    recorder.onProgress = [](Task*) { std::this_thread::sleep_for(10ms); };
    const auto task = client.createReceive(&recorder, {"H4", at("2023-01-01")});
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    recorder.waitUntil([](const Report& report) { return !report.candles.empty(); });

    ErrorOut error;
    EXPECT_FALSE(client->executeTask(task.get(), error));
    EXPECT_EQ(error.take(), (Failure{9, "The task is already started"}));

    client->cancelTask(task.get());
    EXPECT_TRUE(recorder.report().endedAs(End::Canceled)) << recorder.report();
    EXPECT_LT(recorder.report().candles.size(), 2000U);
}

TEST_F(Receive, ACallbackThatThrowsFailsItsTaskAndNothingElse)
{
    const Client client = prepareAll();
    Recorder recorder;
    recorder.onProgress = [](Task*) { throw std::runtime_error("chart is full"); };
    // An int carries no text, and a throw from the end callback must not change the outcome that
    // was already reported.
    recorder.onEnd = [](Task*) { throw 1; };
    ASSERT_TRUE(client->executeTask(client.createReceive(&recorder, everything).get(), nullptr));

    const Report report = recorder.waitForEnd();
    EXPECT_TRUE(report.endedAs(End::Failed)) << report;
    EXPECT_THAT(report.failures, ElementsAre(Failure{9, "chart is full"}));
    EXPECT_EQ(report.candles.size(), 1U);
    expectSeries(client, everything, all);
}

TEST_F(Receive, TheLogTellsEachBarAndTheEnd)
{
    publish("H1", {{at("2023-03-14 05:00"), {1.1, 1.4, 1.05, 1.2}, {1.10002, 1.40002, 1.05002, 1.20002}, 17}});
    RecordingLogger logger;
    const Client client = prepareAll({.logger = &logger});
    const auto linesOf = [&](const Query& query) {
        client.receive(query);
        return logger.lines();
    };

    // The end of 05:30 falls inside the candle of 05:00, so that bar is the one sent. The closing
    // line shows the end date as it was given: 44999.22917 is 05:30 on 14 March 2023.
    const auto lines = linesOf({"H1", 0, at("2023-03-14 05:30"), 1, kInstrument, kStream});
    EXPECT_THAT(
        std::vector(lines.end() - 3, lines.end()),
        ElementsAre("0 03/14/2023:05:00:00;1.10000;1.40000;1.05000;1.20000;17;1.10002;1.40002;1.05002;1.20002;17",
                    "0 Called IReceiveBarQuotesCallback::onTaskCompleted",
                    "10 IReceiveBarQuotesTask::onTaskCompleted() startDate=0.00000 endDate=44999.22917 count=1 "
                    "lastMinute=0.00000 lastMinuteVolume=0.00000 priceStream=Bid timeframe=H1 instrument=EUR/USD"));
    EXPECT_THAT(
        linesOf({"H1", 0, 0, 0, "XAU"}),
        testing::IsSupersetOf(
            {"0 Called IReceiveBarQuotesCallback::onTaskFailed: Default price stream not found for instrument XAU",
             "10 IReceiveBarQuotesTask::onTaskFailed()"}));
}

} // namespace
} // namespace ortivel::test
