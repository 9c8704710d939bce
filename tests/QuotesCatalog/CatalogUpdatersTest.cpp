/*
 * Runs the catalog updaters against a local HTTP server that can be told to misbehave, with a real
 * database and cache lock underneath. A quotes update has two phases: it refreshes the instrument
 * catalog if that is stale, then downloads the quotes catalog of one price stream while holding
 * the cache lock. The outcome reaches the client's callback, where Notices queues it as text for
 * the test to take. Besides that notice, the tests check which requests were made, what is stored
 * afterwards and whether the lock is free again.
 */
#include "QuotesCatalog/CatalogTest.h"

#include "Common/Database/Transaction.h"
#include "Common/Locking/GlobalLockGuard.h"
#include "QuotesCatalog/Updaters/CatalogUpdater.h"
#include "QuotesCatalog/Updaters/TwoLevelCatalogUpdater.h"
#include "support/ArchiveServer.h"
#include "support/PriceArchive.h"
#include "support/RecordingLogger.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <thread>

namespace ortivel::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

const std::string kInstrumentsPath = PriceArchive::kCatalogPath;
const std::string kQuotesPath = "/pricearchive/EURUSD_Bid/catalog.xml";

/// A client's callback that queues its end notices.
template <class CallbackT, class TaskT>
class Notices final : public TThreadSafeAddRefImpl<CallbackT>
{
public:
    // A notice that no test took is a failure, so a task that ends twice is noticed even where the
    // test does not look for it.
    ~Notices() override { EXPECT_THAT(queue_, IsEmpty()); }

    void onTaskCompleted(TaskT*) override { hear("completed"); }
    void onTaskCanceled(TaskT*) override { hear("canceled"); }
    void onTaskFailed(TaskT*, IError* error) override { hear(describe(*error)); }

    std::string await() { return take(std::chrono::minutes(1)); }

    /// The notice that has come already.
    std::string take(std::chrono::minutes patience = {})
    {
        // With the default patience of zero the queue is checked once without waiting. That makes
        // take() proof that the notice came before the preceding call returned, while await()
        // allows for another thread. A lost notice shows as "nothing" instead of hanging the test.
        std::unique_lock lock(mutex_);
        if (!heard_.wait_for(lock, patience, [this] { return !queue_.empty(); }))
            return "nothing";
        std::string notice = std::move(queue_.front());
        queue_.pop_front();
        return notice;
    }

    /// Runs inside the next notice.
    std::function<void()> inNextNotice;

private:
    void hear(const std::string& notice)
    {
        // The action is cleared before it runs, so a task restarted inside it does not run it
        // again. It runs without the mutex, and if it throws, this notice is not queued. As the
        // field is read without a lock, it has to be set before the task starts.
        if (const auto action = std::exchange(inNextNotice, nullptr))
            action();
        const std::lock_guard lock(mutex_);
        queue_.push_back(notice);
        heard_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable heard_;
    std::deque<std::string> queue_;
};

/// A client's logger that acts on a line.
struct HookedLogger final : TThreadSafeAddRefImpl<zqtool3::ILogger>
{
    void logf(int, const char*, ...) override {}
    bool isEnabled(int) override { return true; }

    void log(int level, const char* text) override
    {
        // The line is recorded before the hook runs, so a hook that acts on the updater cannot
        // disturb the order of the recorded lines.
        recorded.log(level, text);
        if (onLine)
            onLine(text);
    }

    RecordingLogger recorded;
    std::function<void(std::string_view)> onLine;
};

/// Acts just before the real store does.
struct HookedStore final : IServerInstrumentCatalogModifier
{
    HookedStore(IServerInstrumentCatalogModifier& store, std::function<void()> action)
        : real(store), before(std::move(action))
    {}

    void storeInstrumentCatalog(const PriceStreams& streams, double expiry, IOperationTimeoutController* busy) override
    {
        // If the action throws, the real store is not reached.
        before();
        real.storeInstrumentCatalog(streams, expiry, busy);
    }

    // Answering false makes the stored catalog count as outdated.
    bool isInstrumentCatalogUpdated(IOperationTimeoutController*, bool) override { return false; }

    IServerInstrumentCatalogModifier& real;
    std::function<void()> before;
};

/// The updaters of one facade.
struct Updaters
{
    Updaters(Cache& cache, int port, LoggerDecorator& logger, const char* prefix, RequestCachingMode mode)
        : session(netcourier::createHttpLoaderSession("", ArchiveServer::kHost, port, nullptr, {})), loader(*session),
          instruments(cache.catalog.getServerInstrumentCatalogModifier(), *session, prefix, mode, logger),
          twoLevel(cache.catalog.getServerQuotesCatalogModifier(), *session, cache.catalog.getInstrumentCatalog(),
                   kSliceClasses, prefix, mode, cache.lock),
          bars(cache.catalog.getServerQuotesCatalogModifier(), loader, cache.catalog.getInstrumentCatalog(),
               kSliceClasses, prefix, mode, cache.lock, logger),
          quotes(bars, instruments, logger)
    {}

    // Declared in order of dependence: the loader and updaters are built on the session, and the
    // quotes updater on the two before it. Destruction runs in reverse, so the quotes updater goes
    // first.
    netcourier::HttpSessionPtr session;
    QuotesCatalogLoader loader;
    InstrumentCatalogUpdater instruments;
    TwoLevelCatalogUpdater twoLevel;
    BarQuotesCatalogUpdater bars;
    CatalogUpdater quotes;
};

class CatalogUpdate : public CatalogTest
{
protected:
    CatalogUpdate()
    {
        // The smallest useful archive: one instrument with one stream, whose catalog lists a
        // single H1 slice, "H1 2020/1" in the expectations below.
        writeFile(published / kInstrumentsPath, symbols(symbol("EUR/USD", "Bid")));
        writeFile(published / kQuotesPath, "<files><file name='2020.7z' crc='1'/></files>");
        connect();
    }

    void connect(const char* prefix = "/pricearchive", RequestCachingMode mode = RequestCachingAllowed)
    {
        // Replacing the value destroys the old updaters before the new ones are built, so calling
        // this again also tears down whatever is still running.
        updaters.emplace(cache, server.port(), logger, prefix, mode);
    }

    Ref<Task> quotesTask(const char* timeframe, const char* priceStream = "", const char* instrument = "EUR/USD")
    {
        // An empty price stream stands for the default stream of the instrument, which can only be
        // looked up once the instruments are stored.
        return CatalogUpdater::createTask(instrument, priceStream, timeframe, &notices);
    }

    void start(const Ref<Task>& which) { updaters->quotes.update(*which, nullptr); }

    std::string update(const Ref<Task>& which)
    {
        start(which);
        return notices.await();
    }

    std::string updateInstruments()
    {
        updaters->instruments.run(*instrumentsTask);
        return instrumentNotices.await();
    }

    // Removes the options that mark the instrument catalog as up to date but keeps its rows. The
    // next quotes update has to download the instruments again, while queries still find the old
    // ones.
    void makeInstrumentsStale() { sql("DELETE FROM catalog_options WHERE option_name LIKE 'instrument%'"); }

    /// Starts the task and returns when the server holds back the answer for the path.
    void startUntil(const std::string& path, const Fault& fault = Fault::silence())
    {
        // Earlier requests are forgotten first; otherwise the wait below could be satisfied by one
        // of them before the task has got that far.
        server.clearRequests();
        server.misbehave(path, fault, 1);
        start(task);
        ASSERT_TRUE(server.waitForRequest(path));
    }

    Texts targets() const
    {
        Texts all;
        for (const ArchiveServer::Request& request : server.requests())
            all.push_back(request.target);
        return all;
    }

    bool isCacheFree()
    {
        // Tries the write lock without waiting and gives it back at once, so asking does not
        // change the state.
        const bool isFree = cache.lock.lockWrite(std::chrono::milliseconds(0));
        if (isFree)
            cache.lock.freeWrite();
        return isFree;
    }

    // The server needs the published folder, and the tasks need the notices. The updaters come
    // last so that they are destroyed first, while the callbacks, the logger and the server they
    // may still be using exist.
    TempFolder published;
    ArchiveServer server{published.path()};
    HookedLogger clientLogger;
    LoggerDecorator logger{clientLogger};
    Notices<IUpdateQuotesCatalogCallback, IUpdateQuotesCatalogTask> notices;
    Notices<IUpdateInstrumentsCallback, IUpdateInstrumentsTask> instrumentNotices;
    const Ref<Task> task = quotesTask("H4");
    const Ref<Task> instrumentsTask = InstrumentCatalogUpdater::createTask(&instrumentNotices);
    std::optional<Updaters> updaters;
};

TEST_F(CatalogUpdate, StoresBothCatalogsAndThenOnlyTheQuotes)
{
    PriceArchive(published.path())
        .addInstrument("EUR/USD", "Bid", 4)
        .addBars("EUR/USD", "Bid", "m1", randomWalk(at("2020-01-06"), at("2020-01-06 00:05")))
        .addBars("EUR/USD", "Bid", "H1", randomWalk(at("2019-01-07"), at("2019-01-07 00:01")))
        .setExpiry(at("2021-01-01"))
        .publish();

    EXPECT_EQ(update(task), "completed");
    EXPECT_EQ(instruments.getPrecision("EUR/USD", "Bid", nullptr), 4);
    EXPECT_THAT(cache.slices("Bid", "m1"), ElementsAre("m1 2020/2"));
    EXPECT_THAT(cache.slices("Bid", "H1"), ElementsAre("H1 2019/1"));
    // The published expiry of 2021 has passed, so the answer depends on the last argument: with
    // true the stored catalog still counts as updated, with false it does not.
    EXPECT_TRUE(serverQuotes.isCatalogUpdated("EUR/USD", "Bid", "m5", nullptr, true));
    EXPECT_FALSE(serverQuotes.isCatalogUpdated("EUR/USD", "Bid", "m5", nullptr, false));
    EXPECT_FALSE(updaters->instruments.areInstrumentsUpdated(nullptr, false));
    EXPECT_THAT(clientLogger.recorded.lines(),
                ElementsAre("0 BarQuotesCatalogUpdater creating",
                            "0 Called IUpdateInstrumentsCallback::onTaskCompleted",
                            "0 Called IUpdateQuotesCatalogCallback::onTaskCompleted (Instrument=EUR/USD, TF=H4)"));

    // The repeated update finds the instruments stored and requests the quotes catalog alone. The
    // t1 task makes no request and has its notice before start returns, which leaves three targets
    // in total.
    EXPECT_EQ(update(task), "completed");
    start(quotesTask("t1"));
    EXPECT_EQ(notices.take(), "completed");
    EXPECT_THAT(targets(), ElementsAre(kInstrumentsPath, kQuotesPath, kQuotesPath));
}

TEST_F(CatalogUpdate, UrlsAreEncodedAndMayBeUnique)
{
    // The slash of the instrument name is dropped in the folder name, and the rest is
    // percent-encoded in the URL: blank as %20, ? as %3F, # as %23 and % as %25. With caching
    // disabled a query is added that differs between two requests for the same path.
    writeFile(published / "catalog.xml", symbols(symbol("A b/c?", "#1%")));
    writeFile(published / "A bc?_#1%/catalog.xml", "<files/>");
    connect("", RequestCachingDisabled);
    EXPECT_EQ(update(quotesTask("m1", "#1%", "A b/c?")), "completed");
    EXPECT_EQ(updateInstruments(), "completed");

    const Texts all = targets();
    ASSERT_THAT(all, ElementsAre(StartsWith("/catalog.xml?"), StartsWith("/A%20bc%3F_%231%25/catalog.xml?"),
                                 StartsWith("/catalog.xml?")));
    EXPECT_NE(all[0], all[2]);
}

TEST_F(CatalogUpdate, ABadAnswerFailsTheTaskAndLeavesWhatWasStored)
{
    ASSERT_EQ(update(task), "completed");
    const struct
    {
        const std::string& path;
        Fault fault;
        const char* failure;
    } cases[] = {
        {kQuotesPath, Fault::status(404), "7/404 "},
        {kQuotesPath, Fault::status(500), "4/500 "},
        {kQuotesPath, Fault::breakOff(), "4/"},
        {kQuotesPath, Fault::body("<files><file name='2021.7z' crc='1'/><file/></files>"), "9/-1 Quotes catalog file"},
        {kInstrumentsPath, Fault::status(404), "4/404 "},
        {kInstrumentsPath, Fault::hangUp(), "4/0 "},
        {kInstrumentsPath, Fault::body(""), "9/-1 Instrument catalog file"},
        {kInstrumentsPath, Fault::body(symbols(symbol("X", "A") + symbol("X", "A"))), "9/-1 Instrument catalog file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + ' ' + c.failure);
        // With stale instruments each round goes through both phases, so a fault in either path is
        // met.
        makeInstrumentsStale();
        server.clearRequests();
        server.misbehave(c.path, c.fault);
        EXPECT_THAT(update(task), StartsWith(c.failure));
        // A failed instrument phase must not go on to the quotes: the last request is the one that
        // failed. The instruments count as updated exactly when the fault was in the quotes, since
        // their own phase had then succeeded.
        EXPECT_EQ(server.requests().back().path, c.path);
        EXPECT_EQ(updaters->instruments.areInstrumentsUpdated(nullptr, true), c.path != kInstrumentsPath);
        EXPECT_TRUE(instruments.hasPriceStream("EUR/USD", "Bid", nullptr));
        EXPECT_THAT(cache.slices("Bid", "H1"), ElementsAre("H1 2020/1"));
        EXPECT_TRUE(isCacheFree());
        server.behave();
    }
}

TEST_F(CatalogUpdate, AnAnswerBeyondTheLimitFailsTheTaskAndLeavesWhatWasStored)
{
    ASSERT_EQ(update(task), "completed");
    for (const std::string& path : {kQuotesPath, kInstrumentsPath}) {
        SCOPED_TRACE(path);
        const std::string before = readFile(published / path);
        writeFile(published / path, "");
        // Growing an empty file gives one byte more than the limit without building the content in
        // memory. The status is a good 200, yet the task fails.
        std::filesystem::resize_file(published / path, QuotesCatalogLoadRequest::kMaxSize + 1);
        makeInstrumentsStale();
        EXPECT_THAT(update(task), testing::AllOf(StartsWith("4/200 "), testing::EndsWith("longer than 64 MiB")));
        EXPECT_TRUE(instruments.hasPriceStream("EUR/USD", "Bid", nullptr));
        EXPECT_THAT(cache.slices("Bid", "H1"), ElementsAre("H1 2020/1"));
        EXPECT_TRUE(isCacheFree());
        writeFile(published / path, before);
    }
}

TEST_F(CatalogUpdate, AQuotesPhaseThatCannotStartFailsTheCallOrElseTheTask)
{
    const std::pair<Ref<Task>, std::string> cases[] = {
        {quotesTask("m7"), "8/-1 " + formatInvalidTimeframe("m7")},
        {quotesTask("m1", "Ask"), general(formatPriceStreamNotFound("EUR/USD", "Ask"))},
        {quotesTask("m1", "", "X"), general(formatDefaultPriceStreamNotFound("X"))},
    };
    for (const auto& c : cases) {
        // With stale instruments the fault shows after the first phase and arrives as a notice.
        // The second start finds the instruments stored, reaches the quotes phase within the call
        // and throws there, leaving no notice behind.
        makeInstrumentsStale();
        EXPECT_EQ(update(c.first), c.second);
        EXPECT_THAT(clientLogger.recorded.lines().back(), StartsWith("10 Called"));
        EXPECT_EQ(failureOf([&] { start(c.first); }), c.second);
        EXPECT_TRUE(isCacheFree());
    }
    EXPECT_EQ(failureOf([&] { start(instrumentsTask); }), general("unexpected task type"));
    EXPECT_EQ(failureOf([&] { updaters->instruments.run(*task); }), general("unexpected task type"));
}

TEST_F(CatalogUpdate, ARunningTaskIsNotStartedTwice)
{
    startUntil(kQuotesPath);
    // The cache lock is held for as long as the quotes download is waiting for its answer.
    EXPECT_FALSE(isCacheFree());
    EXPECT_EQ(failureOf([&] { start(task); }), general(formatTaskAlreadyStarted()));
    server.release();
    EXPECT_EQ(notices.await(), "completed");
}

TEST_F(CatalogUpdate, ACancelEndsEitherPhaseWhateverTheServerDoes)
{
    for (const std::string& path : {kInstrumentsPath, kQuotesPath}) {
        for (const Fault& fault : {Fault::silence(), Fault::stall()}) {
            startUntil(path, fault);
            updaters->quotes.cancel(*task);
            // Taking without patience shows that cancel delivers the notice before it returns,
            // even though the server is still holding back its answer.
            EXPECT_EQ(notices.take(), "canceled") << path;
            EXPECT_EQ(server.requests().back().path, path);
            EXPECT_THAT(cache.slices("Bid", "H1"), IsEmpty());
            EXPECT_TRUE(isCacheFree());
        }
    }
}

TEST_F(CatalogUpdate, ACancelEndsTheWaitForABusyDatabaseOrTheCacheLock)
{
    {
        // The open transaction keeps the real store waiting for the database. The event is set
        // just before that store is entered, so the cancel comes at the entry to the wait or
        // during it.
        const Transaction otherWriter(cache.pool->acquire(nullptr));
        Event storing;
        HookedStore store(serverInstruments, [&] { storing.set(); });
        InstrumentCatalogUpdater updater(store, *updaters->session, "/pricearchive/", RequestCachingAllowed, logger);
        updater.run(*instrumentsTask);
        storing.wait();
        updater.cancel(*instrumentsTask);
        EXPECT_EQ(instrumentNotices.take(), "canceled");
    }

    // Storing the instruments first takes the next start straight to the cache lock, which is held
    // here. That wait blocks the calling thread, hence the second thread. The cancel is repeated
    // because one that comes before the task is running has nothing to end.
    ASSERT_EQ(updateInstruments(), "completed");
    const GlobalLockGuard cleaning = lockWriteWithRetry(cache.lock);
    auto starting = std::async(std::launch::async, [&] { start(task); });
    while (starting.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        updaters->quotes.cancel(*task);
    EXPECT_NO_THROW(starting.get());
    EXPECT_EQ(notices.await(), "canceled");
}

TEST_F(CatalogUpdate, ACancelFromTheLoggerBetweenThePhasesStartsNoDownload)
{
    // The hook is set after the updaters were created, so the first line it sees is the one about
    // the finished instrument phase. The cancel therefore falls between the two downloads.
    clientLogger.onLine = [&](std::string_view) { updaters->quotes.cancel(*task); };
    EXPECT_EQ(update(task), "canceled");
    EXPECT_THAT(targets(), ElementsAre(kInstrumentsPath));
    EXPECT_THAT(clientLogger.recorded.lines().back(),
                StartsWith("0 Called IUpdateQuotesCatalogCallback::onTaskCanceled task="));
}

TEST_F(CatalogUpdate, TheCallbackMayCancelRestartAndThrow)
{
    // By the time of the notice the work is over: the slices are stored, the lock is free, and the
    // same task may be started again. The cancel before the restart finds nothing to end. Since
    // the throw keeps the first notice from being queued, the "completed" below belongs to the
    // second run, and the two requests show that both took place.
    notices.inNextNotice = [&] {
        EXPECT_TRUE(updaters->quotes.getRunningTasks().isCalledFromTask());
        EXPECT_TRUE(isCacheFree());
        EXPECT_THAT(cache.slices("Bid", "H1"), ElementsAre("H1 2020/1"));
        updaters->quotes.cancel(*task);
        start(task);
        throw 1;
    };
    EXPECT_EQ(update(task), "completed");
    EXPECT_EQ(server.requestCount(kQuotesPath), 2);
}

TEST_F(CatalogUpdate, AForeignExceptionFromTheStoreFailsTheTask)
{
    // The exception is not one of the library's own errors; it has to become a general failure
    // with its text and not escape from the thread that stores.
    HookedStore store(serverInstruments, [] { throw std::length_error("too long"); });
    InstrumentCatalogUpdater updater(store, *updaters->session, "/pricearchive/", RequestCachingAllowed, logger);
    updater.run(*instrumentsTask);
    EXPECT_EQ(instrumentNotices.await(), general("too long"));
}

TEST_F(CatalogUpdate, RacingCancelsLeaveOneNoticeForEachStart)
{
    for (int round = 0; round < 60; ++round) {
        // The two remainders combine to a cycle of six rounds, so each mix of stale or stored
        // instruments and of cancelling at once or after the first request comes up ten times.
        if (round % 3 == 0)
            makeInstrumentsStale();
        server.clearRequests();
        std::atomic<bool> isOver{false};
        std::thread canceller([&] {
            // Checking for the end as well keeps this loop from spinning forever if the task
            // finishes without a request.
            while (server.requestCount() < static_cast<std::size_t>(round % 2) && !isOver)
                std::this_thread::yield();
            while (!isOver)
                updaters->quotes.cancel(*task);
        });
        EXPECT_THAT(update(task), testing::AnyOf("canceled", "completed"));
        isOver = true;
        canceller.join();
        // Checked after the join, when no cancel can still be under way, so a second notice for
        // the same start would be found here.
        EXPECT_EQ(notices.take(), "nothing");
        EXPECT_TRUE(isCacheFree());
    }
}

TEST_F(CatalogUpdate, TeardownCancelsWhatRunsWithOrWithoutACallback)
{
    for (const std::string& path : {kInstrumentsPath, kQuotesPath}) {
        server.behave();
        server.clearRequests();
        server.misbehave(path, Fault::silence());
        start(task);
        // This task has no callback, so it must end silently; the single "canceled" below belongs
        // to the other one.
        start(CatalogUpdater::createTask("EUR/USD", "", "m1", nullptr));
        ASSERT_TRUE(server.waitForRequest(path, 2));
        // Waiting for two requests ensures that both tasks are in the middle of a download when
        // the old updaters are destroyed.
        connect();
        EXPECT_EQ(notices.take(), "canceled");
        EXPECT_TRUE(isCacheFree());
    }
}

} // namespace
} // namespace ortivel::test
