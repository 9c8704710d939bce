/*
 * Tests how LifetimeManager hands out space under a storage limit: files and reservations are
 * added up, and the least recently used files are deleted when a request does not fit. The fixture
 * limits a cache in a temporary folder to 1000 bytes and moves time with pass() instead of
 * waiting. A granted reservation comes with a shared lock; consuming shrinks its row and releasing
 * removes it. WatchedLock steps in before a lock attempt, so a test can fail it, cancel the task
 * or change the limit at that moment. The last tests let processes compete for one folder.
 */
#include "Common/Errors/FailsWith.h"
#include "Lifetime/Cache.h"
#include "support/ChildProcess.h"

#include <gmock/gmock.h>

#include <future>
#include <limits>
#include <list>
#include <thread>

namespace ortivel {
namespace {

using namespace std::chrono_literals;
using test::failsWith;
using test::kLongAgo;
using Timeout = std::chrono::milliseconds;

/// The real lock, with a say for the test before each attempt: false fails the attempt without its second of waiting.
class WatchedLock final : public IGlobalLock
{
public:
    explicit WatchedLock(IGlobalLock& real) : real_(real) {}

    bool lockRead(Timeout timeout) override { return beforeRead() && real_.lockRead(timeout); }
    bool lockWrite(Timeout timeout) override { return beforeWrite() && real_.lockWrite(timeout); }
    void freeRead() override { real_.freeRead(); }
    void freeWrite() override { real_.freeWrite(); }
    bool upgradeToLockWrite(Timeout timeout) override { return real_.upgradeToLockWrite(timeout); }
    bool upgradeToLockRead(Timeout timeout) override { return real_.upgradeToLockRead(timeout); }

    // Runs before the real lock is touched, so a test can also use it to change something just
    // ahead of the lock.
    std::function<bool()> beforeRead = [] { return true; };
    std::function<bool()> beforeWrite = [] { return true; };

private:
    IGlobalLock& real_;
};

/// A cache limited to 1000 bytes, whose cleaning margin is therefore 100.
class Reserving : public testing::Test, test::TempFolder, protected test::Cache
{
protected:
    // TempFolder precedes Cache among the bases, so the folder exists before the cache opens it
    // and outlives the cache.
    Reserving() : Cache(TempFolder::path()) { manager.setStorageLimit(1000, nullptr); }
    ~Reserving() override { EXPECT_TRUE(canWrite()) << "the lock is still held"; }

    using Cache::path;

    /// Files of 300 bytes each, used in the order given and idle since.
    void storeIdleYears(std::initializer_list<int> years)
    {
        // The second between two files gives them different times of last use, which fixes the
        // order of cleaning. The long pause afterwards ends their three minutes of protection.
        for (const int number : years) {
            store(year(number), 300);
            pass(1);
        }
        pass(kLongAgo);
    }

    GlobalLockGuard reserveWatched(std::int64_t bytes, IOperationTimeoutController* busy = nullptr)
    {
        return manager.reserveSpaceSync(context_, bytes, watched_, busy);
    }

    // The temporary guard takes over the lock just obtained and frees it at the end of the
    // expression, so asking leaves nothing locked.
    bool canRead() { return lock.lockRead(0ms) && GlobalLockGuard(lock, GlobalLockGuard::Mode::Read); }
    bool canWrite() { return lock.lockWrite(0ms) && GlobalLockGuard(lock, GlobalLockGuard::Mode::Write); }
    bool othersCanOnlyRead()
    {
        // Asked from another thread, because the calling one may itself hold the guard under test.
        return std::async(std::launch::async, [&] { return canRead() && !canWrite(); }).get();
    }

    WatchedLock watched_{lock};
    OperationContext context_;
};

TEST_F(Reserving, WithoutALimitAnythingIsGrantedAndNothingIsWritten)
{
    manager.setStorageLimit(0, nullptr);
    const GlobalLockGuard guard = reserveWatched(1LL << 50);
    EXPECT_TRUE(othersCanOnlyRead());
    EXPECT_EQ(context_.operationId, 0);

    // The open transaction and the 0 ms timeout leave no room for a write, so both calls have to
    // pass over a context whose id is 0.
    OperationTimeoutController impatient(0ms);
    const Transaction writer(pool->acquire(nullptr));
    manager.consumeReservedSpace(context_, 10, &impatient);
    manager.releaseOperation(context_, &impatient);
    EXPECT_EQ(reservations(), "");
}

TEST_F(Reserving, FilesAndReservationsMayFillTheLimitExactly)
{
    // The file's 700 bytes and the 200 reserved leave 100. A request for 101 is refused, since a
    // file just used may not be deleted.
    store(year(2020), 700);
    const auto first = reserve(200);
    EXPECT_FALSE(reserve(101));
    // The returned context is dropped at once, yet its row stays: a reservation does not end with
    // the object.
    EXPECT_TRUE(reserve(100));
    EXPECT_EQ(reservations(), "1:200 2:100");

    manager.consumeReservedSpace(*first, 50, nullptr);
    EXPECT_EQ(reservations(), "1:150 2:100");
    // Taking 300 from the remaining 150 stops at 0, and the row stays until it is released.
    manager.consumeReservedSpace(*first, 300, nullptr);
    EXPECT_EQ(reservations(), "1:0 2:100");
    manager.releaseOperation(*first, nullptr);
    EXPECT_EQ(reservations(), "2:100");
}

TEST_F(Reserving, AContextServesOneReservationUnlessACancelComesFirst)
{
    EXPECT_TRUE(reserveWatched(10));
    EXPECT_FALSE(reserveWatched(10));

    OperationContext cancelled;
    manager.cancelOperation(cancelled);
    EXPECT_FALSE(manager.reserveSpaceSync(cancelled, 10, lock, nullptr));
    EXPECT_THROW(manager.consumeReservedSpace(cancelled, 10, nullptr), AssertException);
    manager.releaseOperation(cancelled, nullptr);
    EXPECT_EQ(reservations(), "1:10");
}

TEST_F(Reserving, ConsumingKeepsAReservationAliveFromAnyThread)
{
    const auto context = reserve(1000);
    for (int round = 0; round < 3; ++round) {
        // A reservation expires after three minutes without use. Two rounds already make 358
        // seconds, so this one survives because consuming renews it.
        pass(179);
        std::vector<std::jthread> downloads;
        for (int i = 0; i < 4; ++i)
            downloads.emplace_back([&] { manager.consumeReservedSpace(*context, 10, nullptr); });
    }
    EXPECT_EQ(reservations(), "1:880");
    pass(179);
    manager.releaseOperation(*context, nullptr);
    EXPECT_EQ(reservations(), "");
}

TEST_F(Reserving, AnIdThatWasGivenOutAgainIsSafeFromItsFormerOwners)
{
    // Two reservations of 600 exceed the limit, so the second is granted only because the first
    // has expired. Once the table is empty the id 1 is given out again.
    const auto expired = reserve(600);
    pass(kLongAgo);
    const auto released = reserve(600);
    manager.releaseOperation(*released, nullptr);
    ASSERT_TRUE(reserve(500));

    // Both contexts carry the id that now belongs to the 500 bytes, so the id alone cannot be what
    // identifies a reservation.
    for (const OperationContext* former : {expired.get(), released.get()}) {
        ASSERT_EQ(former->operationId, 1);
        manager.consumeReservedSpace(*former, 10, nullptr);
        manager.consumeReservedSpace(*former, 10, nullptr);
        manager.releaseOperation(*former, nullptr);
        EXPECT_EQ(reservations(), "1:500");
    }
}

TEST_F(Reserving, AReleaseThatCannotReachTheDatabaseIsNoFailure)
{
    const auto context = reserve(10);
    OperationTimeoutController impatient(0ms);
    const Transaction writer(pool->acquire(nullptr));
    EXPECT_NO_THROW(manager.releaseOperation(*context, &impatient));
}

TEST_F(Reserving, CleaningTakesTheLeastRecentlyUsedFilesForTheShortfallAndTheMargin)
{
    // 2022 was used first and goes first. 900 stored plus 300 wanted are 200 too many; the margin
    // makes that 300, exactly one file.
    storeIdleYears({2022, 2020, 2021});
    EXPECT_TRUE(reserveWatched(300)) << "200 short: one file covers that and the margin";
    EXPECT_EQ(files(), "2020 2021");
    manager.releaseOperation(context_, nullptr);

    storeIdleYears({2019});
    OperationContext context;
    // 900 plus 301 are 201 too many, or 301 with the margin. That is one byte more than a file, so
    // 2020 and 2021 both go.
    const GlobalLockGuard guard = manager.reserveSpaceSync(context, 301, lock, nullptr);
    EXPECT_TRUE(othersCanOnlyRead());
    EXPECT_EQ(files(), "2019");
    EXPECT_EQ(registered(), "H1/2019/1");
    EXPECT_EQ(current(), "H1/2019/1");
    EXPECT_EQ(reservations(), "1:301");
}

TEST_F(Reserving, CleaningForgetsEverySliceOfAFileOfAnyTimeframe)
{
    // Weeks 5 and 8 lie in one file of four weeks, so deleting it has to remove the entries of
    // both.
    for (const int week : {5, 8, 9, 53})
        store(slice("m1", {2020, week}), 100);
    for (const char* timeframe : {"D1", "W1", "M1"})
        store(slice(timeframe, kWholeHistory), 100);
    pass(kLongAgo);
    // Week 12 was never stored, but it belongs to the file of week 9 and renews that file's last
    // use.
    manager.touchSlices({slice("m1", {2020, 12})}, nullptr);
    pass(179);

    EXPECT_TRUE(reserve(900)) << "the margin need not be reached";
    EXPECT_EQ(files(), "2020_9-12");
    EXPECT_EQ(current(), "m1/2020/9");
    EXPECT_FALSE(reserve(1)) << "a file used in the last three minutes stays";
    EXPECT_EQ(registered(), "m1/2020/9");
}

TEST_F(Reserving, AFileThatIsMissingOrCannotBeDeletedCountsAsCleaned)
{
    storeIdleYears({2020, 2021});
    std::filesystem::remove(path(year(2020)));
    std::filesystem::remove(path(year(2021)));
    // A directory with something in it takes the file's place, so it cannot be deleted like a
    // file. Its entry must go all the same, or 1000 bytes would not fit.
    test::writeFile(path(year(2021)) + "/obstacle", "");
    EXPECT_TRUE(reserve(1000));
    EXPECT_EQ(registered() + current(), "");
}

TEST_F(Reserving, RowsThatNameNoFileArePassedOver)
{
    for (const std::string row : {"'m7', 2020 << 16 | 1", "'s10', 2020 << 16 | 1", "'m1', 2020 << 16 | 60"})
        sql("INSERT INTO quotes_storage_lifetime VALUES ('EUR/USD', 'bid', " + row + ", 1.0, 200)");
    storeIdleYears({2020});
    // 600 in rows, 300 in the file and 200 wanted are 100 too many, or 200 with the margin. One
    // row would cover that if it counted as cleaned; as it does not, the file has to go.
    EXPECT_TRUE(reserve(200));
    EXPECT_EQ(files(), "");
}

TEST_F(Reserving, MoreThanTheWholeLimitIsRefusedWithoutCleaningOrWaiting)
{
    storeIdleYears({2020});
    // Cleaning would have to wait for this read lock to be freed, so the refusal has to come
    // before that.
    const GlobalLockGuard otherTask = requireReadLock(lock);
    EXPECT_FALSE(reserve(1001));
    // Added to the 300 bytes in use this value would overflow, and a negative sum would seem to
    // fit.
    EXPECT_FALSE(reserve(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(files(), "2020");
}

TEST_F(Reserving, AnExpiredReservationCostsNoFile)
{
    ASSERT_TRUE(reserve(400));
    storeIdleYears({2020, 2021});
    bool tookWriteLock = false;
    watched_.beforeWrite = [&] { return tookWriteLock = true; };

    // At first 600 in files, 400 expired and 400 wanted are too much. Under the write lock the
    // expired row no longer counts, and 600 plus 400 fit exactly.
    EXPECT_TRUE(reserveWatched(400));
    EXPECT_TRUE(tookWriteLock) << "it still counts in the first test";
    EXPECT_EQ(files(), "2020 2021");
    EXPECT_EQ(reservations(), "1:400");
}

TEST_F(Reserving, TheLimitThatCountsIsTheOneUnderTheWriteLock)
{
    storeIdleYears({2020, 2021, 2022});
    Cache other(folder);
    const struct
    {
        std::int64_t newLimit;
        bool isGranted;
        const char* files;
    } cases[] = {{0, true, "2020 2021 2022"},
                 {2000, true, "2020 2021 2022"},
                 {199, false, "2020 2021 2022"},
                 {600, true, "2022"}};
    // The order matters, since only the last case deletes files. There 900 plus 200 are 500 over
    // the limit of 600, and the margin of 60 makes that 560, so two files go. At 199 the request
    // could not fit even into an empty cache, so nothing is deleted.
    for (const auto& c : cases) {
        other.manager.setStorageLimit(1000, nullptr);
        watched_.beforeWrite = [&] {
            other.manager.setStorageLimit(c.newLimit, nullptr);
            return true;
        };
        OperationContext context;
        EXPECT_EQ(static_cast<bool>(manager.reserveSpaceSync(context, 200, watched_, nullptr)), c.isGranted)
            << c.newLimit;
        EXPECT_EQ(files(), c.files) << c.newLimit;
        manager.releaseOperation(context, nullptr);
    }
}

TEST_F(Reserving, ALockThatStaysTakenFailsAndLeavesNoReservation)
{
    storeIdleYears({2020});
    watched_.beforeRead = watched_.beforeWrite = [] { return false; };
    const auto reserveAnew = [&](int bytes) {
        manager.reserveSpaceSync(*manager.createOperationContext(), bytes, watched_, nullptr);
    };
    // 300 stored plus 700 fit, so only the read lock is missing. With 701 cleaning is due, and the
    // write lock is the one that fails, with another error.
    EXPECT_THAT([&] { reserveAnew(700); }, failsWith(formatStorageTooSlow(), ErrorCode::CacheLockTimeout));
    EXPECT_THAT([&] { reserveAnew(701); }, failsWith(formatSpaceReservingTimeout(), ErrorCode::AccessDenied));
    EXPECT_EQ(reservations(), "");
    EXPECT_EQ(files(), "2020");
}

TEST_F(Reserving, ACancelEndsTheWaitForEitherLockAndLeavesNoReservation)
{
    storeIdleYears({2020});
    for (const int bytes : {700, 701}) {
        OperationContext context;
        int attempts = 0;
        watched_.beforeRead = watched_.beforeWrite = [&] {
            manager.cancelOperation(context);
            // A second attempt would get the lock, so a count of 1 proves that the cancel ended
            // the wait.
            return ++attempts > 1;
        };
        EXPECT_FALSE(manager.reserveSpaceSync(context, bytes, watched_, nullptr));
        EXPECT_EQ(attempts, 1);
        EXPECT_EQ(reservations(), "");
    }
    EXPECT_EQ(files(), "2020");
}

TEST_F(Reserving, ACancelledTaskStillWaitsForAnotherWriterToGiveItsSpaceBack)
{
    /// Cancelled; it lets the other writer finish once it has been asked.
    struct Cancelled final : OperationTimeoutController
    {
        bool isCancelled() const override
        {
            // Ends the other transaction when first asked. The true that follows must not make the
            // release give up, or its row would go on taking up space.
            writer.reset();
            return true;
        }
        mutable std::optional<Transaction> writer;
    } cancelled;

    const auto context = reserve(10);
    cancelled.writer.emplace(pool->acquire(nullptr));
    manager.releaseOperation(*context, &cancelled);
    EXPECT_EQ(reservations(), "");
}

TEST_F(Reserving, ACancelStopsCleaningBetweenTwoFiles)
{
    storeIdleYears({2020, 2021, 2022});

    struct CancellingCatalog final : ILocalQuotesCatalogModifier
    {
        void setLocalCrc(const SlicePtr&, std::uint32_t, IOperationTimeoutController*) override {}
        void setLocalCrcs(const ServerCatalogItemList&, IOperationTimeoutController*) override {}
        void resetLocalCrc(const SlicePtr&, IOperationTimeoutController*) override {}
        // Called while the first file is being cleaned. 400 bytes would take two files; the one
        // begun is finished and the next is left whole.
        void resetLocalCrcs(const SliceList&, IOperationTimeoutController*) override { context.cancelled.cancel(); }
        OperationContext context;
    } cancelling;
    LifetimeManager cleaning(folder, cancelling, sliceClasses, pool, logger);
    cleaning.init(nullptr);

    EXPECT_FALSE(cleaning.reserveSpaceSync(cancelling.context, 400, lock, nullptr));
    EXPECT_EQ(files(), "2021 2022");
    EXPECT_EQ(registered(), "H1/2021/1 H1/2022/1");
    EXPECT_EQ(reservations(), "");
}

TEST_F(Reserving, AFailureWhileCleaningDeletesNoFileThatCountsAsCurrent)
{
    storeIdleYears({2020});
    // Without its table the catalog entry cannot be reset. That the file survives shows the order:
    // first the entry, then the file, so the catalog does not promise a file that is gone.
    sql("ALTER TABLE quotes_catalog RENAME TO away");
    EXPECT_THROW(reserve(1000), OrtivelException);
    EXPECT_EQ(files(), "2020");
    EXPECT_EQ(registered(), "H1/2020/1");
}

TEST(CleaningMargin, ShrinksAsTheLimitGrows)
{
    // The margin is a share of the limit, rounded down: 10 percent up to 10 MiB, 8 up to 100 MiB,
    // 7 up to 1 GiB, 5 up to 5 GiB, 3 up to 10 GiB and 1 above. One byte past 10485760 it drops
    // from 1048576 to 838860.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{9, 0},
                                                           {10485760, 1048576},
                                                           {10485761, 838860},
                                                           {104857600, 8388608},
                                                           {104857601, 7340032},
                                                           {1073741824, 75161927},
                                                           {1073741825, 53687091},
                                                           {5368709120, 268435456},
                                                           {5368709121, 161061273},
                                                           {10737418240, 322122547},
                                                           {10737418241, 107374182}};
    for (const auto& [limit, margin] : cases)
        EXPECT_EQ(LifetimeManager::calcExtraAmountToClean(limit), margin) << limit;
}

TEST(ReservingProcesses, NeverShareTheSameFreeSpace)
{
    const test::TempFolder folder;
    test::Cache(folder.path()).manager.setStorageLimit(1000, nullptr);

    std::list<test::ChildProcess> rivals;
    for (int i = 0; i < 4; ++i) {
        rivals.emplace_back([&](test::Channel& parent) {
            test::Cache cache(folder.path());
            // Holds the child back until the parent has heard from all four, so that they compete
            // at once.
            parent.ask("ready");
            int granted = 0;
            while (cache.reserve(50))
                ++granted;
            parent.send(std::to_string(granted));
        });
        ASSERT_EQ(rivals.back().receive(), "ready");
    }
    for (const test::ChildProcess& rival : rivals)
        rival.send("go");

    int granted = 0;
    for (const test::ChildProcess& rival : rivals)
        granted += std::stoi(rival.receive());
    // 1000 bytes hold 20 reservations of 50. More would mean that two processes had counted the
    // same free space.
    EXPECT_EQ(granted, 20);
    EXPECT_EQ(test::Cache(folder.path()).sql("SELECT COUNT(*) FROM quotes_active_operations"), "20");
}

TEST(ReservingProcesses, ACrashedOneHoldsItsSpaceForThreeMinutesAndItsLockNotAtAll)
{
    const test::TempFolder folder;
    test::ChildProcess crashing([&](test::Channel& parent) {
        test::Cache cache(folder.path());
        cache.manager.setStorageLimit(1000, nullptr);
        cache.store(cache.year(2020), 300);
        OperationContext context;
        const GlobalLockGuard guard = cache.manager.reserveSpaceSync(context, 700, cache.lock, nullptr);
        parent.ask(guard ? "reserved" : "refused");
    });
    ASSERT_EQ(crashing.receive(), "reserved");
    test::Cache cache(folder.path());
    EXPECT_FALSE(cache.lock.lockWrite(0ms));
    crashing.kill();

    cache.pass(179);
    EXPECT_FALSE(cache.reserve(700));
    cache.pass(2);
    // After 181 seconds the row has expired, but it still counts until the write lock is taken.
    // Being granted the space therefore also shows that the killed process no longer holds its
    // read lock.
    EXPECT_TRUE(cache.reserve(700));
    EXPECT_EQ(cache.files(), "2020");
}

} // namespace
} // namespace ortivel
