/*
 * Runs the slice loader against a local HTTP server and checks what reaches the receiver. A
 * request goes from the fixture to the loader, which downloads an archive through the cache
 * folder, unpacks and parses it, and reports bars, an error or a cancellation. The receiver keeps
 * each outcome as text, possibly from several threads at once, and the tests wait on it. A fault
 * has to be set on the server before the load that should meet it. Each test has its own folders,
 * server and loader.
 */
#include "Download/HttpSliceQuotesLoader.h"

#include "Download/FileSaver.h"
#include "Slices/SliceClassesProvider.h"
#include "support/ArchiveServer.h"
#include "support/Dates.h"
#include "support/PriceArchive.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <functional>
#include <latch>
#include <thread>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::Each;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::StartsWith;

const std::string kInstrument = "EUR/USD";
const double kDate = at("2015-03-18");
// The slash of the instrument is dropped in the path, and 12 is the number of the m1 slice that
// holds kDate.
const std::string kPath = "/pricearchive/EURUSD_Bid/2015/12.7z";

// The first tick is filled in for every bar, so the result can equal only archive bars that were
// made with one. Of the two volumes only volume1 is carried over.
ArchiveBars toArchiveBars(const SliceBarQuotes& quotes)
{
    ArchiveBars bars;
    for (const SliceBar& s : quotes.bars) {
        const Bar& b = s.bar;
        bars.push_back({b.date,
                        {b.open1, b.high1, b.low1, b.close1},
                        {b.open2, b.high2, b.low2, b.close2},
                        b.volume1,
                        ArchiveBar::FirstTick{s.firstTickOpen1, s.firstTickHigh1, s.firstTickLow1, s.firstTickOpen2,
                                              s.firstTickHigh2, s.firstTickLow2}});
    }
    return bars;
}

/// Keeps each outcome as "N bars", "canceled" or "code/subcode text".
class Receiver final : public ISliceQuotesReceiver
{
public:
    // Returns a copy taken under the lock, so the caller can inspect it while more outcomes
    // arrive. After 60 seconds the test is marked as failed and whatever has arrived is returned.
    std::vector<std::string> waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, 60s, [&] { return outcomes_.size() >= count; }));
        return outcomes_;
    }

    // A count of 0 is already reached, so this never waits for an outcome.
    std::vector<std::string> outcomes() { return waitFor(0); }

    /// Runs inside every call, before the outcome is kept.
    std::function<void()> inside = [] {};
    // Makes each call end in an exception, but only after the outcome is kept and the waiting test
    // is woken.
    bool throws = false;
    // Null after an error or a cancellation. Tests read it without the lock, so they must do so
    // only when no call can be running.
    SliceBarQuotesPtr lastQuotes;

private:
    void onQuotesReceived(SliceQuotesRequest&, const SliceBarQuotesPtr& quotes) override
    {
        keep(std::to_string(quotes->getCount()) + " bars", quotes);
    }

    void onError(SliceQuotesRequest&, const ErrorPtr& error) override
    {
        keep(std::to_string(error->getCode()) + '/' + std::to_string(error->getSubCode()) + ' ' + error->getText());
    }

    void onCanceled(SliceQuotesRequest&) override { keep("canceled"); }

    void keep(std::string outcome, const SliceBarQuotesPtr& quotes = nullptr)
    {
        // Runs before the mutex is taken, so a hook may block or call the loader without holding
        // up other receiver calls.
        inside();
        const std::lock_guard lock(mutex_);
        outcomes_.push_back(std::move(outcome));
        lastQuotes = quotes;
        changed_.notify_all();
        if (throws)
            throw 1;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> outcomes_;
};

// Member order matters: the loader is declared last and so is destroyed first. Its destruction
// cancels running downloads, which still call the receiver and use the session and the cache
// folder.
class SliceLoader : public testing::Test
{
protected:
    SliceLoader() { startLoader(); }

    void startLoader(const std::string& prefix = "/pricearchive", RequestCachingMode mode = RequestCachingAllowed)
    {
        // Replacing the loader destroys the earlier one first, so two never share the cache
        // folder.
        loader.emplace(*session, prefix, cache.path(), mode);
    }

    SliceQuotesRequestPtr makeRequest(const char* timeframe = "m1", double date = kDate, int precision = 5,
                                      const std::string& instrument = kInstrument)
    {
        return makeRef<SliceQuotesRequest>(
            receiver, classes.requireSliceClass(timeframe).createSlice(instrument, "Bid", date), precision);
    }

    /// Loads the request to its end, and returns its one outcome.
    std::string load(const SliceQuotesRequestPtr& request)
    {
        // Outcomes pile up over a test, so the count before the load is also the index of the new
        // one.
        const std::size_t before = receiver.outcomes().size();
        loader->load(request);
        receiver.waitFor(before + 1);
        // The outcome is already there, so this must not add a "canceled". It waits until the
        // loader is done with the request, which gives a wrong second outcome the time to show up
        // in the next check.
        loader->cancelAndWait(*request);
        EXPECT_EQ(receiver.outcomes().size(), before + 1);
        return receiver.outcomes().at(before);
    }

    void expectNoTemporaryFilesAtOutcomes()
    {
        // The hook runs inside the receiver call, so temporary files must be gone before the
        // loader reports, not some time after.
        receiver.inside = [this] { EXPECT_TRUE(std::filesystem::is_empty(cache.path())); };
    }

    static std::string packText(const std::string& text) { return pack7z({{"bars.csv", text}}); }

    /// The archive of a slice of 60 bars.
    static std::string goodArchive() { return packText(sliceText(kInstrument, 5, randomWalk(kDate, kDate + kHour))); }

    const TempFolder site;
    const TempFolder cache;
    const SliceClassesProvider classes;
    ArchiveServer server{site.path()};
    Receiver receiver;
    const netcourier::HttpSessionPtr session =
        netcourier::createHttpLoaderSession("http", ArchiveServer::kHost, server.port(), nullptr, {});
    std::optional<HttpSliceQuotesLoader> loader;
};

TEST_F(SliceLoader, PublishedBarsComeBackBitForBit)
{
    // Archive and request use the same precision. Prices travel as differences, whose sums can be
    // off in the last bits, and rounding to that precision restores the exact doubles.
    const struct
    {
        const char* timeframe;
        std::chrono::seconds step;
        const char* from;
        const char* to;
        int precision;
    } cases[] = {
        {"m1", 1min, "2020-12-26 17:00", "2021-01-02 17:00", 5}, {"H1", 1h, "2020-01-01", "2021-01-01", 3},
        {"D1", 24h, "1990-01-01 17:00", "2021-01-01", 0},        {"W1", 7 * 24h, "1990-01-06 17:00", "2021-01-01", 2},
        {"M1", 30 * 24h, "1990-01-01", "2021-01-01", 8},
    };
    expectNoTemporaryFilesAtOutcomes();
    for (const auto& c : cases) {
        const ArchiveBars bars =
            randomWalk(at(c.from), at(c.to), {.step = c.step, .withFirstTick = true, .precision = c.precision});
        PriceArchive archive(site.path());
        archive.addInstrument(kInstrument, "Bid", c.precision).addBars(kInstrument, "Bid", c.timeframe, bars).publish();

        const auto request = makeRequest(c.timeframe, at(c.from), c.precision);
        // Has to stop the test on failure, because lastQuotes is null after an error and the next
        // lines dereference it.
        ASSERT_EQ(load(request), std::to_string(bars.size()) + " bars") << c.timeframe;
        EXPECT_TRUE(toArchiveBars(*receiver.lastQuotes) == bars) << c.timeframe;
        EXPECT_EQ(receiver.lastQuotes->slice, request->slice);
    }
}

TEST_F(SliceLoader, TheRequestChoosesRoundingAndTimeUnit)
{
    // The s10 request has another path than the m1 ones, so the answer is set for any path.
    server.misbehave(ArchiveServer::kAnyPath,
                     Fault::body(packText("HDR;EUR/USD;0;0;10;18.03.2015 00:00:00\n10;1.234567;0;0;0;0;0;0;0")));
    const auto firstBar = [&](const char* timeframe, int precision) {
        EXPECT_EQ(load(makeRequest(timeframe, kDate, precision)), "1 bars");
        return receiver.lastQuotes->bars.at(0).bar;
    };
    EXPECT_EQ(firstBar("m1", 5).open1, 1.23457);
    EXPECT_EQ(firstBar("m1", -1).open1, 1.234567);
    // The same 10 in the time field means ten minutes for m1 and ten seconds for s10.
    EXPECT_EQ(show(firstBar("m1", 5).date), "2015-03-18 00:10");
    EXPECT_EQ(show(firstBar("s10", 5).date), "2015-03-18 00:00:10");
}

TEST_F(SliceLoader, BuildsTheUrl)
{
    // The outcome of the load is ignored, as only the address that the server saw matters here.
    const auto target = [&](const std::string& instrument) {
        load(makeRequest("m1", kDate, 5, instrument));
        return server.requests().back().target;
    };
    EXPECT_EQ(target(kInstrument), kPath);
    // The ampersand stays as it is. An unescaped ? or # would cut the path short, and a raw CR LF
    // would end the request line.
    EXPECT_EQ(target("S&P 500?#%\r\n"), "/pricearchive/S&P%20500%3F%23%25%0D%0A_Bid/2015/12.7z");

    // With caching disabled a query of two numbers is added. It changes with each request, so no
    // cache on the way can answer with an old copy.
    startLoader("", RequestCachingDisabled);
    const std::string first = target(kInstrument);
    EXPECT_THAT(first, MatchesRegex(R"(/EURUSD_Bid/2015/12\.7z\?-?[0-9]+=-?[0-9]+)"));
    EXPECT_NE(target(kInstrument), first);
}

TEST_F(SliceLoader, EveryAnswerEndsInItsOutcomeAndLeavesNothing)
{
    const std::string good = goodArchive();
    writeFile(site / kPath, good);
    const std::string notExtracted = "5/-1 Failed to extract the archive. Cause: ";
    const std::string notBuilt = "5/-1 Failed to build quotes collection from file: ";
    // The number before the slash is the error code, and the one after it is the HTTP status where
    // the download itself failed: 0 if no status came, 200 if the connection broke after it. An
    // empty CSV parses with an empty instrument name, so it fails the validation and not the
    // parsing. A header without bars is a success. The last case has no fault and shows that the
    // same request and loader still work after all the failures.
    const struct
    {
        Fault fault;
        testing::Matcher<std::string> outcome;
    } cases[] = {
        {Fault::status(404), StartsWith("7/404 ")},
        {Fault::status(500), StartsWith("4/500 ")},
        {Fault::redirect(kPath), StartsWith("4/302 ")},
        {Fault::hangUp(), StartsWith("4/0 ")},
        {Fault::breakOff(), StartsWith("4/200 ")},
        {Fault::body(""), "5/-1 QuotesFile format error url='" + kPath + "': received empty file"},
        {Fault::body("<html>Please log in</html>"), notExtracted},
        {Fault::body(good.substr(0, good.size() / 2)), notExtracted},
        {Fault::body(pack7z({{"folder/"}})), notExtracted + "An unexpected error occurred (error code=0)"},
        {Fault::body(packText("HDR;EUR/USD;0;0;10;no date")), notBuilt + "CSV file parsing failed"},
        {Fault::body(packText(sliceText("EURUSD", 5, {}))), notBuilt + "Instrument validation failed"},
        {Fault::body(packText("")), notBuilt + "Instrument validation failed"},
        {Fault::body(packText(sliceText(kInstrument, 5, {}))), "0 bars"},
        {Fault{}, "60 bars"},
    };
    expectNoTemporaryFilesAtOutcomes();
    const auto request = makeRequest();
    for (const auto& c : cases) {
        server.misbehave(kPath, c.fault);
        EXPECT_THAT(load(request), c.outcome);
    }
}

TEST_F(SliceLoader, AnAnswerBeyondTheLimitIsOneFailedWrite)
{
    expectNoTemporaryFilesAtOutcomes();
    writeFile(site / kPath, "");
    // One byte over the limit. Growing the file by its size avoids writing the content.
    std::filesystem::resize_file(site / kPath, FileSaver::kMaxSize + 1);
    EXPECT_THAT(load(makeRequest()), StartsWith("5/-1 Flush loaded data failed. Cause: Cannot write to file '"));
}

TEST_F(SliceLoader, TheReceiverOfAFileErrorMayCallTheLoader)
{
    writeFile(site / kPath, goodArchive());
    // Without its folder the temporary file cannot be created, which leads to the file error.
    std::filesystem::remove(cache.path());
    const auto request = makeRequest();
    // Would deadlock if the loader held a lock that cancel needs while it calls the receiver. The
    // cancel must not add a second outcome either.
    receiver.inside = [&] { loader->cancel(*request); };
    EXPECT_EQ(load(request), "5/-1 TMP file creation failed. Cause: Directory name '" + cache.path() + "' is invalid");
}

TEST_F(SliceLoader, ALoadingRequestIsNotLoadedTwice)
{
    writeFile(site / kPath, goodArchive());
    // The silent server keeps the first download open, so the second load surely meets a request
    // that is still loading.
    server.misbehave(kPath, Fault::silence());
    const auto request = makeRequest();
    loader->load(request);
    loader->load(request);
    server.release();
    // Must come before the reset, which would otherwise cancel the download and turn the outcome
    // into "canceled".
    receiver.waitFor(1);
    loader.reset();
    EXPECT_THAT(receiver.outcomes(), ElementsAre("60 bars"));
    EXPECT_EQ(server.requestCount(), 1U);
}

TEST_F(SliceLoader, ACancelEndsADownloadThatTheServerHoldsUp)
{
    writeFile(site / kPath, goodArchive());
    expectNoTemporaryFilesAtOutcomes();
    const auto request = makeRequest();
    // Cancelling a request that was never loaded gives no outcome; the single "canceled" expected
    // below proves it.
    loader->cancel(*request);

    server.misbehave(kPath, Fault::silence());
    loader->load(request);
    // Makes sure that the cancel meets a download already waiting for its answer, not one still to
    // start.
    ASSERT_TRUE(server.waitForRequest());
    loader->cancelAndWait(*request);
    EXPECT_THAT(receiver.outcomes(), ElementsAre("canceled"));

    server.misbehave(kPath, Fault::stall());
    loader->load(request);
    // A file in the cache folder shows that the download has begun to write, so this cancel also
    // has a temporary file to remove.
    while (std::filesystem::is_empty(cache.path()))
        std::this_thread::yield();
    loader->cancel(*request);
    EXPECT_THAT(receiver.waitFor(2), ElementsAre("canceled", "canceled"));
}

TEST_F(SliceLoader, DestructionCancelsRunningAndQueuedDownloads)
{
    constexpr std::size_t kRequests = 30;
    server.misbehave(kPath, Fault::silence());
    // The test keeps no reference to these requests, so the loader has to keep them alive until
    // their outcome.
    for (std::size_t i = 0; i < kRequests; ++i)
        loader->load(makeRequest());
    ASSERT_TRUE(server.waitForRequest());
    // The destructor must deliver every outcome before it returns, as the next line reads them
    // without waiting.
    loader.reset();
    EXPECT_EQ(receiver.outcomes(), std::vector<std::string>(kRequests, "canceled"));
}

TEST_F(SliceLoader, ReceiversRunInParallel)
{
    writeFile(site / kPath, goodArchive());
    // Each receiver call blocks until three are inside at once, so calls made one after another
    // would never get past it.
    std::latch together(3);
    receiver.inside = [&] { together.arrive_and_wait(); };
    for (int i = 0; i < 3; ++i)
        loader->load(makeRequest());
    EXPECT_THAT(receiver.waitFor(3), Each("60 bars"));
    // The hook refers to the local latch, so the loader has to finish before the latch goes out of
    // scope.
    loader.reset();
}

TEST_F(SliceLoader, RacingCancelsAndThrowingReceiversStillGiveOneOutcomeEach)
{
    constexpr std::size_t kThreads = 4;
    constexpr std::size_t kRounds = 50;
    writeFile(site / kPath, goodArchive());
    receiver.throws = true;
    {
        // The threads join at the end of this block, so no load or cancel can reach the loader
        // once it is being destroyed.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                // New and older requests are cancelled in turn, to meet them at every stage.
                std::vector<SliceQuotesRequestPtr> requests;
                for (std::size_t round = 0; round < kRounds; ++round) {
                    loader->load(requests.emplace_back(makeRequest()));
                    // Even rounds cancel the request of half their number, odd ones the request
                    // just before the newest: round 4 takes request 2, round 5 request 4. The
                    // index never exceeds the round, so it stays in range.
                    loader->cancelAndWait(*requests[round / 2 * (round % 2 + 1)]);
                }
            });
        }
    }
    loader.reset();
    // 4 threads of 50 rounds make 200 requests, so a lost or doubled outcome changes the count.
    EXPECT_EQ(receiver.outcomes().size(), kThreads * kRounds);
    EXPECT_THAT(receiver.outcomes(), Each(testing::AnyOf("60 bars", "canceled")));
    EXPECT_TRUE(std::filesystem::is_empty(cache.path()));
}

} // namespace
} // namespace ortivel::test
