/*
 * Checks that the cache stays within its size limit by reserving space before a download, deleting
 * the least recently used files when room is short, and refusing a task when that does not help.
 * Most tests start from a cache that holds two of three minute files, age them, and touch one to
 * decide which may go. File names, reservations and request counts then show what happened. The
 * last tests share the cache with a second process, including one that dies with its reservation
 * open.
 */
#include "system/CacheTest.h"

#include "support/ChildProcess.h"

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;

constexpr const char* kFirstFile = "EURUSD_Bid/m1/2024_1-4.hst";
constexpr const char* kSecondFile = "EURUSD_Bid/m1/2024_5-8.hst";
constexpr const char* kThirdFile = "EURUSD_Bid/m1/2024_9-12.hst";

/// Room for two files of four full weeks, and for the reservation of a third once one of them has gone.
constexpr std::int64_t kTwoFiles = 10'000'000;

auto wasRefusedSpace()
{
    // A refused task still ends as completed; only its error tells it from a success.
    return AllOf(endedAs(End::Completed),
                 failedWith(ErrorCode::StorageLimitReached, "The local Quotes Storage size limit has been reached."));
}

class StorageLimit : public CacheTest
{
protected:
    /// A client whose cache is full: it has the first two of the archive's three files.
    Client connectToFullCache()
    {
        publishWeeks(12, 1min);
        Client client = connect();
        client->setStorageLimit(kTwoFiles, nullptr);
        EXPECT_THAT(client.prepare(weeks(1, 8)), succeeded());
        return client;
    }
};

TEST_F(StorageLimit, IsKeptInTheCacheAndANegativeOneIsNone)
{
    // The limit is stored with the cache, not in the client: a second client on the same path
    // reads it back. A negative value reads back as 0.
    const Client client(server.port(), data.path());
    EXPECT_EQ(client->getStorageLimit(nullptr), 0);
    client->setStorageLimit(INT64_MAX, nullptr);
    EXPECT_EQ(Client(server.port(), data.path())->getStorageLimit(nullptr), INT64_MAX);
    client->setStorageLimit(-1, nullptr);
    EXPECT_EQ(client->getStorageLimit(nullptr), 0);
}

TEST_F(StorageLimit, ATaskReservesItsEstimateAndDrawsOnItAsItStores)
{
    publishWeeks(6);
    const Client client = connect();
    client->setStorageLimit(kTwoFiles, nullptr);
    // Comes to 16,320 bytes. In the first case four stored weeks take 65,280 bytes off the
    // reservation for five.
    constexpr std::int64_t kWeekOfBars = 120 * 136;
    server.misbehave(weekPath(2), Fault::silence());
    const struct
    {
        Query query;
        int stepsBeforeWeek2;
        std::int64_t reserved;
    } cases[] = {
        {weeks(2, 6), 4, 5 * kWeekReservation - 4 * kWeekOfBars},
        // So few candles are taken to lie in the newest two weeks, which are there by now.
        {{"m1", 0, 0, 1000}, 479, 1024},
        {{"m30", 0, 0, 2000}, 479, 2 * kWeekReservation},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        const auto task = client.createPrepare(&recorder, c.query);
        ASSERT_TRUE(client->executeTask(task.get(), nullptr));
        // Week 2 gets no answer, so the task stands still at this step and its reservation can be
        // read without a race. Cancelling keeps the weeks already stored, on which the next cases
        // build.
        recorder.waitUntil([&](const Report& report) { return report.steps == c.stepsBeforeWeek2; });
        EXPECT_THAT(reservations(), ElementsAre(std::to_string(c.reserved)));
        client->cancelTask(task.get());
        expectInStep();
    }
}

TEST_F(StorageLimit, TheLeastRecentlyUsedFileMakesRoom)
{
    const Client client = connectToFullCache();
    ageFiles();
    // Asking for the status counts as a use, so the first file becomes the more recent one. The
    // second ageing makes both old enough to delete while keeping their order, since files just
    // used are spared.
    ASSERT_EQ(client.status(weeks(2, 2)), QuotesPrepared);
    ageFiles();
    EXPECT_THAT(client.prepare(weeks(9, 12)), succeededIn(4));
    EXPECT_THAT(fileNames(), ElementsAre(kFirstFile, kThirdFile));
    EXPECT_EQ(client.status(weeks(5, 8)), NoQuotes);
    expectInStep();

    // Counting candles is a use too.
    ageFiles();
    ASSERT_EQ(client.status({"m1", 0, monday(2), 10}), QuotesPrepared);
    ageFiles();
    // 7,200 is five days of 1,440 minutes. Three such weeks counted back from the Friday of week 8
    // stay within weeks 5 to 8, so the second file returns and the third, unused for longer, gives
    // way.
    EXPECT_THAT(client.prepare({"m1", 0, monday(8) + 4, 3 * 7200}), succeeded());
    EXPECT_THAT(fileNames(), ElementsAre(kFirstFile, kSecondFile));
    expectInStep();
}

TEST_F(StorageLimit, ARefusalDeletesNothingAndHoldsNoLock)
{
    const Client client = connectToFullCache();
    const FileSizes before = files();
    server.clearRequests();
    EXPECT_THAT(client.prepare(weeks(9, 12)), wasRefusedSpace()) << "the files were just used";
    EXPECT_THAT(client.prepare({"m1", 0, 0, 3 * 7200}), wasRefusedSpace());

    // One byte less than four weeks reserve, so even deleting both aged files could not make room.
    // The task must find this out before it deletes or requests anything.
    client->setStorageLimit(4 * kWeekReservation - 1, nullptr);
    ageFiles();
    Recorder recorder;
    // Changing the limit from the callback succeeds only if the refused task no longer holds a
    // lock on the cache.
    recorder.onProgress = [&](Task*) {
        ErrorOut error;
        client->setStorageLimit(0, error);
        EXPECT_EQ(error.take(), Failure{});
    };
    ASSERT_TRUE(client->executeTask(client.createPrepare(&recorder, weeks(9, 12)).get(), nullptr));
    EXPECT_THAT(recorder.waitForEnd(), wasRefusedSpace()) << "more than the whole limit";
    EXPECT_EQ(files(), before);
    EXPECT_EQ(server.requestCount(), 0U);
    expectInStep();
}

TEST_F(StorageLimit, ATaskDoesNotCleanAwayItsOwnRange)
{
    archive.addBars(kInstrument, kStream, "D1", randomWalk(at("2020-01-01"), at("2024-01-01"), {.step = 24h}));
    publish("H1", randomWalk(at("2022-01-01"), at("2024-01-01"), {.step = 12h}));
    const Client client = connect();
    ASSERT_THAT(client.prepare({"D1", at("2021-01-01"), at("2022-06-01")}), succeededIn(2));
    constexpr std::int64_t kYearReservation = 1021740;
    // Leaves 150,000 bytes for stored files beside the reservation for one more year of hours.
    client->setStorageLimit(kYearReservation + 150'000, nullptr);
    ageFiles();

    // This range needs the year 2023 as well. Both stored files are old enough to delete, but they
    // belong to the range itself, so the task is refused instead.
    EXPECT_THAT(client.prepare({"D1", at("2021-01-01")}), wasRefusedSpace());
    EXPECT_THAT(fileNames(), ElementsAre("EURUSD_Bid/D1.hst", "EURUSD_Bid/H1/2022.hst"));
}

TEST_F(StorageLimit, ATaskThatWaitsToCleanCanBeCancelled)
{
    const Client client = connectToFullCache();
    ageFiles();
    server.misbehave(weekPath(9), Fault::silence());
    Recorder reader;
    // The reader needs one week, which fits without cleaning. It stays active while its request
    // goes unanswered.
    const auto reading = client.createPrepare(&reader, weeks(9, 9));
    ASSERT_TRUE(client->executeTask(reading.get(), nullptr));
    ASSERT_TRUE(server.waitForRequest(weekPath(9)));

    Recorder cleaner;
    const auto cleaning = client.createPrepare(&cleaner, weeks(10, 12));
    ASSERT_TRUE(client->executeTask(cleaning.get(), nullptr));
    // The cleaner needs three more weeks and therefore a deletion, which has to wait for the
    // reader. Once it is cancelled, nothing is deleted and all three files remain.
    EXPECT_THAT(fileNames(), ElementsAre(kFirstFile, kSecondFile));
    client->cancelTask(cleaning.get());
    EXPECT_THAT(cleaner.report(), endedAs(End::Canceled));

    server.release();
    EXPECT_THAT(reader.waitForEnd(), succeeded());
    EXPECT_THAT(fileNames(), ElementsAre(kFirstFile, kSecondFile, kThirdFile));
    expectInStep();
}

/// A base of its own, so that the process is forked before the server has a thread.
struct OtherProcess
{
    /// It is told the port and the data path, prepares the third file, and answers with its report.
    ChildProcess other{[](Channel& parent) {
        // Reads the port first and the path second, the order in which startOther() sends them.
        const int port = std::stoi(parent.receive());
        const Client client(port, parent.receive());
        parent.send(testing::PrintToString(client.prepare({"m1", at("2024-02-26"), at("2024-03-22")})));
    }};
};

// OtherProcess must stay the first base, because bases are constructed in the order listed here.
class SharedStorageLimit : protected OtherProcess, public StorageLimit
{
protected:
    void startOther() const
    {
        other.send(std::to_string(server.port()));
        other.send(data.path());
    }
};

TEST_F(SharedStorageLimit, AnotherProcessKeepsItAndCleansOurFiles)
{
    const Client client = connectToFullCache();
    ageFiles();
    // Marks the second file as used, so the other process has to pick the first. This client must
    // then notice a deletion it did not make.
    ASSERT_EQ(client.status(weeks(5, 5)), QuotesPrepared);
    startOther();
    EXPECT_THAT(other.receive(), testing::StartsWith("completed, 4 steps"));
    EXPECT_TRUE(other.wait());

    EXPECT_THAT(fileNames(), ElementsAre(kSecondFile, kThirdFile));
    EXPECT_EQ(client.status(weeks(1, 4)), NoQuotes);
    EXPECT_EQ(client.status(weeks(5, 12)), QuotesPrepared);
    expectInStep();
}

TEST_F(SharedStorageLimit, TheReservationOfADeadProcessCountsUntilItExpiresAndThenCostsNoFile)
{
    publishWeeks(12);
    const Client client = connect();
    client->setStorageLimit(6 * kWeekReservation, nullptr);
    ASSERT_THAT(client.prepare(weeks(1, 4)), succeeded());
    server.clearRequests();
    server.misbehave(ArchiveServer::kAnyPath, Fault::silence());
    startOther();
    // Four requests prove that the other process has made its reservation before it is killed.
    ASSERT_TRUE(server.waitForRequest(ArchiveServer::kAnyPath, 4));
    other.kill();
    server.behave();
    // Four weeks reserved by the dead process and four wanted here exceed the limit of six.
    EXPECT_THAT(client.prepare(weeks(5, 8)), wasRefusedSpace());

    // Backdates the expiry instead of waiting for it. With the dead reservation gone, four weeks
    // fit beside the first file, which must survive although it is old enough to delete.
    sql("UPDATE quotes_active_operations SET expire_date=expire_date-1");
    ageFiles();
    EXPECT_THAT(client.prepare(weeks(5, 8)), succeeded());
    EXPECT_THAT(fileNames(), ElementsAre(kFirstFile, kSecondFile));
    expectInStep();
}

} // namespace
} // namespace ortivel::test
