/*
 * Checks the removal of cached quotes from the client's side: a fixture creates a task for
 * EUR/USD, starts it through the facade's modifier, then compares the recorded notices and the
 * files left on disk with what is expected. The run goes on beside the test thread, so events make
 * the two meet. An action that the run calls before it deletes a file lets a test look at the
 * cache, hold the run or throw at that point. Hooks must be set before execute(), and the notices
 * read once the run is over.
 */
#include "Common/Locking/GlobalLockGuard.h"
#include "SliceQuotesLocalStorage/Removal/RemoveQuotesTask.h"
#include "SliceQuotesLocalStorage/StorageTest.h"

#include <map>
#include <thread>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

class Recorder final : public TThreadSafeAddRefImpl<IRemoveQuotesCallback>
{
public:
    // A failed step is kept as "code: text", for example "8: Invalid year = 10000", and a good one
    // as "year". The entry is added before onStep runs, so whatever the hook causes, such as a
    // cancel, is listed after it.
    void onSubTaskCompleted(IRemoveQuotesTask*, IError* error) override
    {
        events.push_back(error ? std::to_string(error->getCode()) + ": " + error->getText() : "year");
        onStep();
    }

    void onTaskCompleted(IRemoveQuotesTask*) override { end("completed"); }
    void onTaskCanceled(IRemoveQuotesTask*) override { end("canceled"); }

    std::vector<std::string> events;
    std::function<void()> onStep = [] {};
    std::function<void()> onEnd = [] {};
    Event ended;

private:
    // The event is set last: a test thread that waits for it must not go on while the notice is
    // still being added or onEnd is still running.
    void end(const char* notice)
    {
        events.emplace_back(notice);
        onEnd();
        ended.set();
    }
};

using BeforeDelete = std::function<void(const SliceList&, IOperationTimeoutController&)>;

// Hands the run's arguments to a test's function. The controller is dereferenced unchecked, so the
// run has to pass one.
class PreDelete final : public IPreDeleteSlicesOperation
{
public:
    explicit PreDelete(BeforeDelete action) : action_(std::move(action)) {}
    void execute(const SliceList& fileSlices, IOperationTimeoutController* busy) override
    {
        action_(fileSlices, *busy);
    }

private:
    const BeforeDelete action_;
};

class Removal : public StorageTest
{
protected:
    Removal()
    {
        // Only EUR/USD asked with a non-null controller has the two streams; other arguments get
        // the mock's default, an empty list.
        ON_CALL(catalog_, getPriceStreams("EUR/USD", testing::NotNull()))
            .WillByDefault(testing::Return(std::vector<std::string>{"Bid", "Ask"}));
    }

    IQuotesLocalStorageModifier& modifier() { return facade_->getQuotesLocalStorageModifier(); }
    // The action is copied into a new PreDelete for each run, so a later change of beforeDelete_
    // affects the next execute() only.
    void execute() { modifier().executeRemoveQuotes(*task_, std::make_unique<PreDelete>(beforeDelete_)); }
    void cancel() { modifier().cancelRemoveQuotes(*task_); }

    // Each task gets a fresh recorder, so its events start empty and hooks set for an earlier task
    // are gone. Without a callback the recorder hears nothing, and finish() would wait forever.
    void create(const char* timeframe, std::initializer_list<int> years, bool hasCallback = true)
    {
        recorder_ = makeRef<Recorder>();
        task_ = modifier().createRemoveQuotesTask("EUR/USD", timeframe, hasCallback ? recorder_.get() : nullptr);
        for (const int year : years)
            task_->addYear(year);
    }

    /// All that the client has heard once the run is over.
    std::vector<std::string> finish()
    {
        recorder_->ended.wait();
        // The end event is set inside the notice, when a hook may still have something to add, as
        // "cancel returned" in the test of a cancelling callback. The tests count on cancel() to
        // return only when the run is over, so the events are complete and the lock can be probed.
        cancel();
        EXPECT_TRUE(isCacheFree());
        return recorder_->events;
    }

    std::vector<std::string> run()
    {
        execute();
        return finish();
    }

    // While the returned guard lives, a run cannot get the write lock and stays at its start.
    GlobalLockGuard holdCache() { return requireReadLock(lock_); }

    bool isCacheFree()
    {
        // A write lock excludes every other holder, so getting it with no wait proves that nobody
        // holds the cache. It is given back at once to leave the state as it was.
        const bool isFree = lock_.lockWrite(0ms);
        if (isFree)
            lock_.freeWrite();
        return isFree;
    }

    void storeYears(std::initializer_list<int> years)
    {
        for (const int year : years)
            store(slice("H1", {year, 1}), makeBars(1));
    }

    BeforeDelete beforeDelete_ = [](const SliceList&, IOperationTimeoutController&) {};
    Ref<Recorder> recorder_;
    Ref<IRemoveQuotesTask> task_;
    // Declared last, so it is destroyed first, while the task, the recorder and the fixture's lock
    // and catalog still exist.
    std::unique_ptr<QuotesLocalStorageFacade> facade_ = makeFacade();
};

TEST_F(Removal, DeletesTheYearsOwnMinuteFilesInEveryStream)
{
    // The first and last weeks of 2021 and the last of 2026 must go, while 2020/53 and 2022/1, the
    // neighbours on either side of 2021, must stay.
    for (const SlicePosition position : {SlicePosition{2020, 53}, {2021, 1}, {2021, 52}, {2022, 1}, {2026, 53}}) {
        store(slice("m1", position), makeBars(1));
        store(slice("m1", position, "Ask"), makeBars(1));
    }
    storeYears({2021});
    std::map<int, int> weeksForgotten;
    beforeDelete_ = [&](const SliceList& fileSlices, IOperationTimeoutController&) {
        for (const SlicePtr& fileSlice : fileSlices)
            ++weeksForgotten[fileSlice->year];
        // Reached once for Bid and once for Ask, since a position does not tell the stream. The
        // bar can still be loaded, so the action comes before the deletion.
        if (fileSlices.front()->position() == week(1)->position()) {
            EXPECT_EQ(load(fileSlices.front()), makeBars(1)) << "the file goes afterwards";
        }
        EXPECT_FALSE(isCacheFree());
    };

    // 2021 is given twice but makes one step: two "year" notices, and 2 * 52 = 104 weeks forgotten
    // for it rather than 208. Only two weeks of that year were stored, so the action also gets the
    // slices of files that do not exist. 2026 has 53 weeks, which gives 106.
    create("m15", {2021, 2026, 2021});
    EXPECT_THAT(run(), ElementsAre("year", "year", "completed"));
    EXPECT_THAT(weeksForgotten, ElementsAre(std::pair(2021, 2 * 52), std::pair(2026, 2 * 53)));
    EXPECT_THAT(files(), UnorderedElementsAre("EURUSD_Bid/m1/2020_53-53.hst", "EURUSD_Ask/m1/2020_53-53.hst",
                                              "EURUSD_Bid/m1/2022_1-4.hst", "EURUSD_Ask/m1/2022_1-4.hst",
                                              "EURUSD_Bid/H1/2021.hst"));
}

TEST_F(Removal, ALongerPeriodDeletesHourFilesOnly)
{
    storeYears({2020, 2021});
    store(week(1), makeBars(1));
    store(slice("D1"), makeBars(1));

    // A task without years has no steps and goes straight to the end notice.
    create("D1", {});
    EXPECT_THAT(run(), ElementsAre("completed"));
    create("D1", {2021});
    // The lock must be free by the time the client hears of the end, not just after the callback
    // returns.
    recorder_->onEnd = [&] { EXPECT_TRUE(isCacheFree()); };
    EXPECT_THAT(run(), ElementsAre("year", "completed"));
    EXPECT_THAT(files(),
                UnorderedElementsAre("EURUSD_Bid/H1/2020.hst", "EURUSD_Bid/m1/2021_1-4.hst", "EURUSD_Bid/D1.hst"));
}

TEST_F(Removal, AFailureIsOneStepAndEndsTheTask)
{
    storeYears({2019, 2020});
    // 2019 is deleted, 10000 fails and 2020 is not tried, hence two steps, and 2020 is still there
    // for the cases below.
    create("H1", {2019, 10000, 2020});
    EXPECT_THAT(run(), ElementsAre("year", "8: Invalid year = 10000", "completed"));
    EXPECT_THAT(log_.lines(),
                testing::Contains("0 Called IRemoveQuotesCallback::onTaskCompleted: Invalid year = 10000"));
    EXPECT_THAT(log_.lines(), testing::Not(testing::Contains("0 Called IRemoveQuotesCallback::onTaskCompleted")))
        << "the failure's line stands in place of the plain one";

    // A folder that is not empty stands where the file of 2018 should be, so it cannot be removed
    // like a file. files() goes by the extension alone and therefore lists it at the end.
    std::filesystem::create_directories(folder_ / "EURUSD_Bid/H1/2018.hst/undeletable");
    create("H1", {2018, 2020});
    EXPECT_THAT(run(), ElementsAre(testing::StartsWith("9: An unexpected error occurred (error code="), "completed"));

    // What the action throws becomes the step's error with its own code and text. It is thrown
    // before the deletion, so the file of 2020 survives both this case and the next.
    beforeDelete_ = [](auto&&...) { throw OrtivelException("busy", ErrorCode::DatabaseBusy); };
    create("H1", {2020});
    EXPECT_THAT(run(), ElementsAre("1: busy", "completed"));

    beforeDelete_ = [](auto&&...) { throwAssertException("broken"); };
    create("H1", {2020});
    EXPECT_THAT(run(), ElementsAre("9: broken", "completed"));
    EXPECT_THAT(files(), UnorderedElementsAre("EURUSD_Bid/H1/2018.hst", "EURUSD_Bid/H1/2020.hst"));
}

TEST_F(Removal, ACacheThatStaysLockedFailsTheTask)
{
    // Refuses each request at once. A run that got no lock has none to free, so any call to free
    // one fails the test.
    struct : IGlobalLock
    {
        bool lockRead(std::chrono::milliseconds) override { return false; }
        bool lockWrite(std::chrono::milliseconds) override { return false; }
        bool upgradeToLockWrite(std::chrono::milliseconds) override { return false; }
        bool upgradeToLockRead(std::chrono::milliseconds) override { return false; }
        void freeRead() override { ADD_FAILURE(); }
        void freeWrite() override { ADD_FAILURE(); }
    } neverFree;
    facade_ = std::make_unique<QuotesLocalStorageFacade>(folder_.path(), classes_, catalog_, neverFree,
                                                         TradingOffsets{}, logger_);
    create("H1", {2020});
    EXPECT_THAT(run(), ElementsAre("0: Quotes storage is busy to long. Please wait and try to remove the quotes again.",
                                   "completed"));
}

TEST_F(Removal, RefusesWhatItCannotRun)
{
    for (const std::string timeframe : {"t1", "m7", "x"}) {
        EXPECT_EQ(failureOf([&] { create(timeframe.c_str(), {}); }), "9: Invalid timeframe tf=" + timeframe);
        // Making the task directly goes round the check in createRemoveQuotesTask(), which shows
        // that execute() has its own, with code 8 instead of 9.
        task_ = makeRef<RemoveQuotesTask>("EUR/USD", timeframe, nullptr);
        EXPECT_EQ(failureOf([&] { execute(); }), "8: Invalid timeframe tf=" + timeframe);
    }

    create("H1", {2020});
    // Holds the run at the lock, so that the task is surely still running when it is started again
    // and given another year. That year is ignored: the count stays 1 and getYear(1) gives 0. The
    // guard must be unlocked before finish(), or the wait would not end.
    GlobalLockGuard reader = holdCache();
    execute();
    EXPECT_EQ(failureOf([&] { execute(); }), "9: The task is already started");
    task_->addYear(2021);
    EXPECT_EQ(task_->getSubTaskCount(), 1);
    EXPECT_EQ(task_->getYear(1), 0);
    reader.unlock();
    EXPECT_THAT(finish(), ElementsAre("year", "completed"));
}

TEST_F(Removal, ACallbackMayCancelItsTask)
{
    storeYears({2019, 2020});
    create("H1", {2019, 2020});
    // The cancel comes from inside the run's own callback, so it cannot wait for that run.
    // "canceled" is heard before the call returns, and 2020 is left alone.
    recorder_->onStep = [&] {
        cancel();
        recorder_->events.emplace_back("cancel returned");
    };
    EXPECT_THAT(run(), ElementsAre("year", "canceled", "cancel returned"));
    EXPECT_THAT(files(), ElementsAre("EURUSD_Bid/H1/2020.hst"));

    create("H1", {0});
    // The end notice cancels once more, from within the first cancel, and must not cause a second
    // notice.
    recorder_->onStep = recorder_->onEnd = [&] { cancel(); };
    EXPECT_THAT(run(), ElementsAre("8: Invalid year = 0", "canceled"));
}

TEST_F(Removal, ACallbackMayReadTheCache)
{
    create("H1", {2019});
    // A read lock with no wait succeeds only if the run does not hold its write lock while it
    // calls the client.
    recorder_->onStep = [&] {
        ASSERT_TRUE(lock_.lockRead(0ms));
        lock_.freeRead();
    };
    EXPECT_THAT(run(), ElementsAre("year", "completed"));
}

TEST_F(Removal, ACancelFinishesTheFileInProgressAndTeardownIsOne)
{
    // Teardown has to come second, as it leaves facade_ null and modifier() needs it.
    for (const bool byTeardown : {false, true}) {
        store(week(1), makeBars(1));
        store(week(5), makeBars(1));
        Event atFirstFile;
        // Holds the run just before its first deletion until it is cancelled. The file of weeks 1
        // to 4 is then still deleted, and the one of weeks 5 to 8 is not begun.
        beforeDelete_ = [&](const SliceList&, IOperationTimeoutController& busy) {
            atFirstFile.set();
            while (!busy.isCancelled())
                std::this_thread::yield();
        };
        create("m1", {2021});
        execute();
        atFirstFile.wait();
        byTeardown ? facade_.reset() : cancel();

        // Nothing is waited for here: both the cancel and the teardown must return only after the
        // notice was given.
        EXPECT_THAT(recorder_->events, ElementsAre("canceled"));
        EXPECT_THAT(files(), ElementsAre("EURUSD_Bid/m1/2021_5-8.hst"));
        EXPECT_TRUE(isCacheFree());
    }
}

TEST_F(Removal, ACancelEndsTheWaitForTheLock)
{
    storeYears({2020});
    // The guard outlives the cancel, so the run can end only by giving up its wait, and the file
    // stays.
    const GlobalLockGuard reader = holdCache();
    create("H1", {2020});
    execute();
    cancel();
    EXPECT_THAT(recorder_->events, ElementsAre("canceled"));
    EXPECT_THAT(files(), ElementsAre("EURUSD_Bid/H1/2020.hst"));
}

TEST_F(Removal, RunsWithoutACallback)
{
    storeYears({2020});
    Event atLastYear;
    // With no callback there is no end notice to wait for. The years run in the order given, so
    // when the action is called for 2021 the file of 2020 is already gone, and the cancel cannot
    // save it.
    beforeDelete_ = [&](const SliceList& fileSlices, IOperationTimeoutController&) {
        if (fileSlices.front()->year == 2021)
            atLastYear.set();
    };
    create("H1", {2020, 2021}, false);
    execute();
    atLastYear.wait();
    cancel();
    EXPECT_THAT(files(), testing::IsEmpty());
}

} // namespace
} // namespace ortivel::test
