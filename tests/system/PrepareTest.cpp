/*
 * Checks what a prepare task downloads, stores and reports, against a test server that records
 * requests and can be told to misbehave. There are two kinds of task. A range covers the slices
 * between two dates, counts a step for each slice it downloads and carries on after a failed one;
 * a count walks back from the newest slice, counts a step for each candle and ends at the first
 * failure. Tests usually connect, run a task, and then compare the requests, the weeks that are
 * current and the state of the cache.
 */
#include "system/CacheTest.h"

#include "support/Reference.h"

#include <deque>
#include <random>
#include <thread>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;

// What status() adds to its estimate for each week still to be fetched.
constexpr int kWeekDownload = 57628;
/// Of the bars that publishWeeks() makes, in a week that has its Sunday evening.
constexpr int kBarsPerWeek = 120;

class Prepare : public CacheTest
{
protected:
    /// A client for an archive with these weeks, and no request on record.
    Client connectToWeeks(int count)
    {
        publishWeeks(count);
        Client client = connect();
        server.clearRequests();
        return client;
    }

    /// Hour bars for two years, and day bars for two more before them.
    void publishDays()
    {
        archive.addBars(kInstrument, kStream, "D1", randomWalk(at("2020-01-01"), at("2024-01-01"), {.step = 24h}));
        publish("H1", randomWalk(at("2022-01-01"), at("2024-01-01"), {.step = 12h}));
    }

    Texts requestedPaths() const
    {
        Texts paths;
        for (const ArchiveServer::Request& request : server.requests())
            paths.push_back(request.path);
        return paths;
    }

    /// Both kinds of task, each needing all of these weeks.
    static std::vector<Query> bothKinds(int weekCount) { return {weeks(1, weekCount), {"m1", 0, 0, 100'000}}; }
};

TEST_F(Prepare, ARangeDownloadsWhatIsMissingOrHasChangedAndNothingElse)
{
    const Client client = connectToWeeks(12);
    int estimate = 0;
    EXPECT_EQ(client.status(weeks(3, 7), &estimate), NoQuotes);
    EXPECT_EQ(estimate, 5 * kWeekDownload);
    EXPECT_THAT(client.prepare(weeks(3, 7)), succeededIn(5));
    EXPECT_THAT(currentWeeks(), ElementsAre(3, 4, 5, 6, 7));
    expectInStep();

    // Week 4 is published anew with other prices, and update() tells the client. From week 3 to
    // the newest there are ten weeks; 3, 5, 6 and 7 are still current, which leaves six to fetch:
    // 4 and 8 to 12.
    publish("m1", randomWalk(monday(4), monday(4) + 1, {.seed = 2}));
    ASSERT_THAT(client.update(), succeeded());
    server.clearRequests();
    const Query toTheNewest{"m15", monday(3)};
    EXPECT_EQ(client.status(toTheNewest, &estimate), QuotesPrepareRequired);
    EXPECT_EQ(estimate, 6 * kWeekDownload);
    EXPECT_THAT(client.prepare(toTheNewest), succeededIn(6));
    EXPECT_THAT(requestedPaths(), testing::UnorderedElementsAre(weekPath(4), weekPath(8), weekPath(9), weekPath(10),
                                                                weekPath(11), weekPath(12)));
    EXPECT_EQ(client.status(toTheNewest, &estimate), QuotesPrepared);
    EXPECT_EQ(estimate, -1);
    expectInStep();
}

TEST_F(Prepare, ARangeWithNothingToDownloadCompletesInsideTheCall)
{
    const Client client = connectToWeeks(2);
    ASSERT_THAT(client.prepare(weeks(1, 2)), succeeded());
    server.clearRequests();

    for (const auto& [query, status] : {std::pair{weeks(1, 2), QuotesPrepared}, {weeks(20, 30), OutOfCatalogRange}}) {
        EXPECT_EQ(client.status(query), status);
        EXPECT_TRUE(client->areQuotesPrepared(kInstrument, nullptr, query.start, query.end, 0, "m1", nullptr));
        Recorder recorder;
        const auto task = client.createPrepare(&recorder, query);
        // The report is read without waiting, so the end must have been recorded before
        // executeTask() returns.
        ASSERT_TRUE(client->executeTask(task.get(), nullptr));
        EXPECT_THAT(recorder.report(), succeededIn(0));
    }
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST_F(Prepare, CountAndStartDateChooseTheKindOfTask)
{
    const Client client = connectToWeeks(3);
    // A positive count or a start date of 0 makes a count task, with 300 candles if the count is
    // not positive. Otherwise the task covers a range, has a minimum count of -1 and one subtask
    // for each slice: 2 from week 2 of 3, and all 3 from day 1.
    const struct
    {
        double start;
        int count, minCount, subTasks;
    } cases[] = {{0, 0, 0, 300}, {0, -5, -5, 300}, {monday(2), 10, 10, 10}, {monday(2), 0, -1, 2}, {1, -7, -1, 3}};
    for (const auto& c : cases) {
        Recorder recorder;
        const auto task = client.createPrepare(&recorder, {"m5", c.start, 0, c.count});
        EXPECT_EQ(task->getMinCount(), c.minCount);
        EXPECT_EQ(task->getSubTaskCount(), c.subTasks);
        EXPECT_STREQ(task->getPriceStream(), "");
        // Cancelling a task that was never started calls no end callback.
        client->cancelTask(task.get());
        EXPECT_THAT(recorder.report().ends, IsEmpty());
    }
}

TEST_F(Prepare, ARangeReachesAsFarAsItsCandlesDo)
{
    publishDays();
    const Client client = connect({.dayOffset = -7});
    constexpr int kYear = 57283;
    constexpr int kDays = 190953;
    // With a day offset of -7 days start at 17:00, and H4 candles at 17:00, 21:00, 01:00 and so
    // on. The H4 candle that holds 2023-01-01 00:00 thus began in 2022 and needs both years.
    // Likewise the D1 candle of 2022-12-31 17:00 runs on into 2023, while the H1 candle of 23:00
    // ends with the year.
    const struct
    {
        Query query;
        QuotesPreparedStatus status;
        int estimate;
    } cases[] = {
        {{"H1", at("2023-01-01"), at("2023-02-01")}, NoQuotes, kYear},
        {{"H4", at("2023-01-01"), at("2023-02-01")}, NoQuotes, 2 * kYear},
        {{"H1", at("2022-06-01"), at("2022-12-31 23:00")}, NoQuotes, kYear},
        {{"D1", at("2022-06-01"), at("2022-12-31 23:00")}, QuotesPrepareRequired, 2 * kYear + kDays},
        {{"D1", at("2020-06-01"), at("2020-07-01")}, QuotesPrepareRequired, kDays},
        {{"W1", at("2020-06-01"), at("2020-07-01")}, OutOfCatalogRange, -1},
        {{"D1", at("2010-06-01"), at("2010-07-01")}, OutOfCatalogRange, -1},
        {{"t1", at("2023-01-01")}, OutOfCatalogRange, -1},
        {{"t1", 0, 0, 5}, OutOfCatalogRange, -1},
    };
    for (const auto& c : cases) {
        int estimate = 0;
        EXPECT_EQ(client.status(c.query, &estimate), c.status) << c.query.period << ' ' << show(c.query.start);
        EXPECT_EQ(estimate, c.estimate) << c.query.period << ' ' << show(c.query.start);
    }
}

TEST_F(Prepare, ASliceThatFailsIsReportedAndFetchedByTheNextRun)
{
    const Client client = connectToWeeks(8);
    // Weeks 2 to 5 fail in four ways; week 6 is a readable archive whose file has no bars. That is
    // neither a step nor a failure, but the week does not become current either, so the second run
    // fetches five weeks, 2 to 6.
    server.misbehave(weekPath(2), Fault::status(404));
    server.misbehave(weekPath(3), Fault::status(500));
    server.misbehave(weekPath(4), Fault::body("no archive"));
    server.misbehave(weekPath(5), Fault::breakOff());
    server.misbehave(weekPath(6), Fault::body(pack7z({{"6.csv", sliceText(kInstrument, 5, {})}})));

    const Report report = client.prepare(weeks(1, 8));
    EXPECT_THAT(report, endedAs(End::Completed));
    EXPECT_EQ(report.steps, 3) << "a slice without bars is no step";
    EXPECT_THAT(report.failures,
                testing::UnorderedElementsAre(isFailure(ErrorCode::NotOnServer), isFailure(ErrorCode::HttpFailure),
                                              isFailure(ErrorCode::BadDownload), isFailure(ErrorCode::HttpFailure)));
    EXPECT_THAT(currentWeeks(), ElementsAre(1, 7, 8));
    expectInStep();

    server.behave();
    EXPECT_THAT(client.prepare(weeks(1, 8)), succeededIn(5));
    expectInStep();
}

TEST_F(Prepare, ASliceThatCannotBeStoredOrRecordedIsNotCurrent)
{
    const Client client = connectToWeeks(5);
    // A folder in the place of the file for weeks 5 to 8 makes storing week 5 fail, while week 4
    // belongs to the file before it.
    std::filesystem::create_directories(cacheFolder() / "EURUSD_Bid/m1/2024_5-8.hst");
    EXPECT_THAT(client.prepare(weeks(4, 5)), AllOf(endedAs(End::Completed), failedWith(ErrorCode::General)));
    EXPECT_THAT(currentWeeks(), ElementsAre(4));

    // In SQLite, abs() of the smallest 64-bit integer raises an overflow error, so the trigger
    // makes every update of this table fail. Weeks can be downloaded but not recorded, and none of
    // 1 to 3 may count as current.
    sql("CREATE TRIGGER broken BEFORE UPDATE ON quotes_storage_lifetime BEGIN SELECT abs(-9223372036854775808); END");
    for (const Query& query : {weeks(1, 2), Query{"m1", 0, monday(3) + 2, 5}})
        EXPECT_THAT(client.prepare(query), AllOf(endedAs(End::Completed), failedWith(ErrorCode::General)));
    EXPECT_THAT(currentWeeks(), ElementsAre(4));
}

TEST_F(Prepare, DownloadsGoOnWhileTheirRecordsWaitForTheDatabase)
{
    constexpr int kWeeks = 22;
    const Client client = connectToWeeks(kWeeks);
    Recorder recorder;
    const auto task = client.createPrepare(&recorder, weeks(1, kWeeks));

    sqlite3* writer = nullptr;
    sqlite3_open((cacheFolder() / "catalog.sqlite").c_str(), &writer);
    EXPECT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    // The open transaction holds the write lock, yet 21 of the 22 steps must be reported, so a
    // download does not wait for the record of the one before it. Closing the connection rolls the
    // transaction back and frees the lock.
    recorder.waitUntil([](const Report& report) { return report.steps >= kWeeks - 1; });
    sqlite3_close(writer);

    EXPECT_THAT(recorder.waitForEnd(), succeededIn(kWeeks));
    EXPECT_EQ(std::ssize(currentWeeks()), kWeeks);
    expectInStep();
}

TEST_F(Prepare, ALostOrDamagedFileIsDownloadedAgain)
{
    const Client client = connectToWeeks(9);
    ASSERT_THAT(client.prepare(weeks(1, 9)), succeeded());
    for (const Query& query : bothKinds(9)) {
        // These two files hold weeks 1 to 8, which makes eight requests; week 9 lies in a third
        // file and is not requested again.
        std::filesystem::remove(cacheFolder() / "EURUSD_Bid/m1/2024_1-4.hst");
        writeFile(cacheFolder() / "EURUSD_Bid/m1/2024_5-8.hst", std::string(500, 'x'));
        server.clearRequests();
        EXPECT_THAT(client.prepare(query), succeeded());
        EXPECT_EQ(server.requestCount(), 8U);
        EXPECT_EQ(client.status(query), QuotesPrepared);
        expectInStep();
    }
}

TEST_F(Prepare, EachPriceStreamHasItsOwnFilesAndPrecision)
{
    const ArchiveBars bars = randomWalk(monday(1), monday(1) + 1, {.step = 1h, .precision = 3});
    archive.addInstrument(kInstrument, "Mid", 3).addBars(kInstrument, "Mid", "m1", bars);
    const Client client = connectToWeeks(1);
    ASSERT_THAT(client.update(kInstrument, "Mid"), succeeded());
    Query query = weeks(1, 1);
    query.priceStream = "Mid";

    EXPECT_THAT(client.prepare(query), succeededIn(1));
    EXPECT_THAT(fileNames(), ElementsAre("EURUSD_Mid/m1/2024_1-4.hst"));
    EXPECT_EQ(client.status(weeks(1, 1)), NoQuotes);
    EXPECT_EQ(firstDifference(client.receive(query).candles, Reference{"m1"}.candles(bars)), "");
}

TEST_F(Prepare, ACountDownloadsNewestFirstAndNoFurtherThanItNeeds)
{
    const Client client = connectToWeeks(8);
    // Two weeks hold 240 candles, so the 241st makes a third week necessary. The requests are not
    // cleared between the runs: the same three after the second run mean that it used the cache,
    // though it again counts 241 steps.
    const Query query{"m1", 0, 0, 2 * kBarsPerWeek + 1};
    int estimate = 0;
    EXPECT_EQ(client.status(query, &estimate), QuotesPrepareRequired);
    EXPECT_EQ(estimate, -1);

    for (int run = 0; run < 2; ++run) {
        EXPECT_THAT(client.prepare(query), succeededIn(query.count));
        EXPECT_THAT(requestedPaths(), ElementsAre(weekPath(8), weekPath(7), weekPath(6)));
    }
    EXPECT_THAT(currentWeeks(), ElementsAre(6, 7, 8));
    expectInStep();

    // A candle is known to be whole only when an older bar has been seen.
    EXPECT_EQ(client.status({"m1", 0, 0, 3 * kBarsPerWeek - 1}), QuotesPrepared);
    // Three weeks hold 360 bars. The oldest has no older bar in the cache, so 359 candles are
    // certain and the 360th is not. Hiding the weekend candles takes some away, and then even 359
    // are too many.
    EXPECT_EQ(client.status({"m1", 0, 0, 3 * kBarsPerWeek}), QuotesPrepareRequired);
    client->setWeekendCandleMode(WeekendCandleHide);
    EXPECT_EQ(client.status({"m1", 0, 0, 3 * kBarsPerWeek - 1}), QuotesPrepareRequired);
}

TEST_F(Prepare, ACountStopsAtTheStartDateAndBeginsAtTheEndDate)
{
    const Client client = connectToWeeks(8);
    const Query query{"m1", monday(5) + 1, monday(5) + 2, 1000};
    EXPECT_THAT(client.prepare(query), succeededIn(25));
    EXPECT_THAT(requestedPaths(), ElementsAre(weekPath(5)));
    EXPECT_EQ(client.status(query), QuotesPrepared);

    EXPECT_EQ(client.status({"m1", monday(20), 0, 10}), OutOfCatalogRange);
    EXPECT_EQ(client.status({"m1", 0, at("2020-01-01"), 10}), OutOfCatalogRange);
    EXPECT_THAT(client.prepare({"m1", 0, at("2020-01-01"), 10}), succeededIn(0));
}

TEST_F(Prepare, ACountGoesOnIntoTheWholeHistoryAndCountsNoDayTwice)
{
    publishDays();
    const Client client = connect();
    EXPECT_THAT(client.prepare({"D1", 0, 0, 400}), succeededIn(400));
    EXPECT_THAT(fileNames(), ElementsAre("EURUSD_Bid/H1/2022.hst", "EURUSD_Bid/H1/2023.hst"));

    const Query everything{"D1", 0, 0, std::numeric_limits<int>::max()};
    EXPECT_EQ(client.status(everything), QuotesPrepareRequired);
    const Report downloaded = client.prepare(everything);
    // The day bars of 2020 to 2023 overlap the hour bars of 2022 and 2023, but each day counts
    // once: 1461 in all, with the leap day of 2020.
    EXPECT_THAT(downloaded, succeededIn(4 * 365 + 1));
    EXPECT_THAT(client.prepare(everything), succeededIn(downloaded.steps));
    EXPECT_EQ(client.status(everything), QuotesPrepared);
    expectInStep();
}

TEST_F(Prepare, ACountVisitsEverySliceOfALongCatalogOnce)
{
    // The catalog is read a hundred rows at a time, and the hundredth week is the first of its year.
    constexpr int kWeeks = 104;
    // Ninety-nine weeks before this date is 2023-01-03, so the first hundred rows end just where
    // the year changes, and a slice there could be skipped or visited twice. With one bar a week,
    // the default of 300 candles reaches past the oldest slice.
    const double newest = at("2024-11-26");
    publish("m1", randomWalk(newest - 7 * (kWeeks - 1), newest + 1, {.step = 7 * 24h}));
    const Client client = connect();
    server.clearRequests();
    EXPECT_THAT(client.prepare({"m1"}), succeededIn(kWeeks));
    EXPECT_EQ(server.requestCount(), std::size_t{kWeeks});
}

TEST_F(Prepare, ACountSkipsAnEmptySliceAndEndsAtOneThatFails)
{
    const Client client = connectToWeeks(5);
    server.misbehave(weekPath(4), Fault::body(pack7z({{"4.csv", sliceText(kInstrument, 5, {})}})));
    server.misbehave(weekPath(3), Fault::status(404));
    // The empty week 4 does not stop the walk, but the missing week 3 does: weeks 2 and 1 are not
    // even requested.
    EXPECT_THAT(client.prepare({"m1", 0, 0, 1000}), AllOf(endedAs(End::Completed), failedWith(ErrorCode::NotOnServer)));
    EXPECT_THAT(requestedPaths(), ElementsAre(weekPath(5), weekPath(4), weekPath(3)));
    EXPECT_THAT(currentWeeks(), ElementsAre(5));
    expectInStep();
}

TEST_F(Prepare, ACatalogWithoutSlicesIsAnError)
{
    const Client client = connectToWeeks(1);
    const char* const noSlices = "Quotes catalog does not contain any slices for instrument=EUR/USD tf=H1.";
    // Day candles draw on hour bars too, so both queries name H1 in the message. The range without
    // an end date further down fails differently, because it needs the latest quote date first.
    for (const Query& query : {Query{"H1"}, {"D1", 0, monday(2), 5}}) {
        EXPECT_THAT(client.prepare(query), AllOf(endedAs(End::Completed), failedWith(ErrorCode::General, noSlices)));
        ErrorOut error;
        EXPECT_EQ(client.status(query, nullptr, error), NoQuotes);
        EXPECT_THAT(error.take(), isFailure(ErrorCode::General, noSlices));
    }
    EXPECT_THAT(client.prepare({"H1", monday(1)}), failedWith(ErrorCode::General, "Unable to get latest quote date."));
}

TEST_F(Prepare, ACancelEndsAStalledDownloadAndKeepsWhatWasStored)
{
    const Client client = connectToWeeks(3);
    client->setStorageLimit(100 * kWeekReservation, nullptr);
    server.misbehave(weekPath(2), Fault::stall());
    // The range runs first and stores weeks 1 and 3. The count then finds week 3 in the cache,
    // stalls at week 2 and never gets to week 1, which is current only because of the first round.
    for (const Query& query : bothKinds(3)) {
        Recorder recorder;
        const auto task = client.createPrepare(&recorder, query);
        // Without this the wait for week 2 would be satisfied by the request of the round before.
        server.clearRequests();
        ASSERT_TRUE(client->executeTask(task.get(), nullptr));
        ASSERT_TRUE(server.waitForRequest(weekPath(2)));
        recorder.waitUntil([](const Report& report) { return report.steps >= 2; });

        ErrorOut error;
        EXPECT_FALSE(client->executeTask(task.get(), error));
        EXPECT_THAT(error.take(), isFailure(ErrorCode::General, "The task is already started"));

        client->cancelTask(task.get());
        EXPECT_THAT(recorder.report(), endedAs(End::Canceled));
        EXPECT_THAT(recorder.report().failures, IsEmpty());
        EXPECT_THAT(currentWeeks(), ElementsAre(1, 3));
        expectInStep();
    }
}

TEST_F(Prepare, ATaskThatWaitsForAThreadIsCancelledOnTheCallersThread)
{
    constexpr std::size_t kPoolThreads = 5;
    const Client client = connectToWeeks(2);
    server.misbehave(weekPath(2), Fault::silence());
    // Each task begins with week 2, the newest, and gets no answer, so five of them occupy all
    // threads. They run on although their handles are dropped right after the start.
    for (std::size_t i = 0; i < kPoolThreads; ++i)
        ASSERT_TRUE(client->executeTask(client.createPrepare(nullptr, {"m1"}).get(), nullptr));
    ASSERT_TRUE(server.waitForRequest(weekPath(2), kPoolThreads));

    for (const Query& query : bothKinds(1)) {
        Recorder recorder;
        recorder.onEnd = [caller = std::this_thread::get_id()](Task*) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
        };
        const auto task = client.createPrepare(&recorder, query);
        ASSERT_TRUE(client->executeTask(task.get(), nullptr));
        client->cancelTask(task.get());
        EXPECT_THAT(recorder.report(), endedAs(End::Canceled));
    }
    EXPECT_EQ(server.requestCount(), kPoolThreads);
}

TEST_F(Prepare, CallbacksMayCancelQueryAndThrow)
{
    const Client client = connectToWeeks(12);
    server.misbehave(weekPath(1), Fault::silence());
    for (const Query& query : bothKinds(12)) {
        Recorder recorder;
        // The callback cancels before it throws, so the task must end as Canceled and not as
        // Failed. Week 1 never answers, so neither kind can complete first, and status() cannot
        // say that all is prepared.
        recorder.onProgress = recorder.onEnd = [&](Task* task) {
            EXPECT_NE(client.status(query), QuotesPrepared);
            client->cancelTask(task);
            throw std::runtime_error("from the client");
        };
        ASSERT_TRUE(client->executeTask(client.createPrepare(&recorder, query).get(), nullptr));
        EXPECT_THAT(recorder.waitForEnd(), endedAs(End::Canceled));
        expectInStep();
    }
}

TEST_F(Prepare, ACountRunsWithoutACallback)
{
    const Client client = connectToWeeks(2);
    server.misbehave(weekPath(1), Fault::silence());
    const auto task = client.createPrepare(nullptr, {"m1"});
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    // A count takes one slice after the other, so the request for week 1 shows that week 2 is
    // done.
    ASSERT_TRUE(server.waitForRequest(weekPath(1)));
    client->cancelTask(task.get());
    EXPECT_THAT(currentWeeks(), ElementsAre(2));
}

TEST_F(Prepare, TasksThatOverlapAndAreCancelledAtAnyMomentLeaveTheCacheInStep)
{
    const Client client = connectToWeeks(12);
    client->setStorageLimit(1000 * kWeekReservation, nullptr);
    std::mt19937 random(5);
    for (int round = 0; round < 6; ++round) {
        ASSERT_THAT(client.remove("m1", {2024}), succeeded());
        // A deque leaves its elements in place when it grows at the end; a vector would move
        // recorders whose addresses were already given to tasks.
        std::deque<Recorder> recorders;
        std::vector<Held<IPrepareQuotesTask2>> tasks;
        for (int i = 0; i < 6; ++i)
            tasks.push_back(client.createPrepare(&recorders.emplace_back(), bothKinds(12)[i % 2]));
        server.clearRequests();
        for (const auto& task : tasks)
            ASSERT_TRUE(client->executeTask(task.get(), nullptr));

        // The cancels begin after 0 to 35 requests, at a point that the seeded generator picks
        // anew for each round.
        ASSERT_TRUE(server.waitForRequest(ArchiveServer::kAnyPath, random() % 36));
        std::ranges::shuffle(tasks, random);
        for (const auto& task : tasks)
            client->cancelTask(task.get());
        // Each task must have ended by the time its cancelTask() has returned, so the reports are
        // read without waiting. A cancel is not a failure.
        for (const Recorder& recorder : recorders) {
            EXPECT_THAT(recorder.report(), testing::AnyOf(endedAs(End::Canceled), endedAs(End::Completed)));
            EXPECT_THAT(recorder.report().failures, IsEmpty());
        }
        expectInStep();
    }
}

} // namespace
} // namespace ortivel::test
