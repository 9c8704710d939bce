/*
 * Checks how a facade works with a client's own quotes loader: what it asks for, which answers it
 * accepts, and how a task ends when client, loader or facade breaks off. A fake loader answers at
 * once, on another thread, or when the test tells it to, and a recorder collects what reaches the
 * client. Some tests fill a cache first and let the loader supply the rest, others turn the server
 * off and take everything from the loader. The parameterized tests at the end run the same
 * cancellations and errors for bars and for ticks.
 */
#include "system/Series.h"

#include <gmock/gmock.h>

#include <climits>
#include <future>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

constexpr auto kHide = WeekendCandleHide;
constexpr auto kShow = WeekendCandleShow;
constexpr auto kMerge = WeekendCandleMergeToNextWeek;

/// Up to a Wednesday morning.
ArchiveBars market(const char* from = "2025-02-03")
{
    return randomWalk(at(from), at("2025-03-12 11:00"), {.step = 1h});
}

/// A client that takes everything from its loader.
Client loaderOnly(const ArchiveServer& server, const TempFolder& data, FakeLoader& loader)
{
    Client client(server.port(), data.path(), {.loader = &loader});
    // From here on the client's receive tasks go to the loader alone, without an update or a
    // prepare before them.
    EXPECT_TRUE(client->setExternalLoaderReceiveMode(true, nullptr));
    return client;
}

/// A request that the test answers by hand.
struct Asked
{
    // Blocks until the request with this index, counted from 0, has reached the loader. The cast
    // is unchecked, so it must be a request for bars.
    explicit Asked(const FakeLoader& loader, std::size_t index = 0)
        : request(static_cast<ILoadBarQuotesRequest*>(loader.waitForRequest(index)))
    {}

    // The request hands out a reference, which the handle gives back after each use.
    Held<ILoadBarQuotesCallback> callback() const { return hold(request->getCallback()); }
    // Returns the library's answer to the bar: true to go on, false when it wants no more.
    bool send(const char* date) const { return callback()->onBar(request, at(date), 1, 1, 1, 1, 1, 1, 1, 1, 1, 1); }
    void complete() const { callback()->onCompleted(request, 0, 0); }

    std::string describe() const
    {
        // A limit of 0 means none and is shown as nothing, as in "H1 [2025-03-06 09:00, ) x300".
        const auto date = [](double value) { return value > 0 ? show(value) : ""; };
        return request->getTimeframe() + (" [" + date(request->getFrom()) + ", " + date(request->getTo()) + ") x") +
               std::to_string(request->getCount()) + (request->isWeekendIncluded() ? "" : " no weekend");
    }

    ILoadBarQuotesRequest* const request;
};

std::vector<std::string> datesOf(const Report& report)
{
    std::vector<std::string> dates;
    for (const Candle& candle : report.candles)
        dates.push_back(show(candle.date));
    return dates;
}

class Loader : public SystemTest
{
protected:
    /// The cache has the market up to the Thursday of last week.
    Client withCache(FakeLoader& loader)
    {
        publish("H1", before(market("2024-12-02"), at("2025-03-06 10:00")));
        Client client = connect({.loader = &loader});
        // Nearly a week after the end of the cached bars, so the newest part of a series is
        // missing and has to come from the loader.
        client.setClock(at("2025-03-12 16:00"));
        EXPECT_TRUE(client.prepare({"H1", at("2024-12-02")}).succeeded());
        return client;
    }
};

TEST_F(Loader, IsAskedForWhatTheCacheLacksAndForEnoughBars)
{
    // The start is moved back to the beginning of a candle: an H4 candle that contains 09:00
    // starts at 08:00. The count is converted to the loader's bars: 300 H4 candles need 1200
    // hours, 5 weeks need 35 days and 2 months 62. INT_MAX stays as it is, since four times as
    // much would overflow. A null text stands for a query that the cache can answer alone.
    const struct
    {
        Query query;
        WeekendCandleMode weekend;
        const char* asked;
    } cases[] = {
        {{"H1"}, kShow, "H1 [2025-03-06 09:00, ) x300"},
        {{"H4"}, kShow, "H1 [2025-03-06 08:00, ) x1200"},
        {{"H4", 0, at("2025-03-11 09:00"), 10}, kShow, "H1 [2025-03-06 08:00, 2025-03-11 12:00) x41"},
        {{"H4", at("2025-03-10 09:00")}, kShow, "H1 [2025-03-10 08:00, ) x0"},
        {{"H4", at("2025-01-10"), 0, -1}, kShow, "H1 [2025-03-06 08:00, ) x-1"},
        {{"H4", at("2025-01-10"), 0, 10}, kShow, "H1 [2025-03-06 08:00, ) x40"},
        {{"H4", 0, 0, INT_MAX}, kShow, "H1 [2025-03-06 08:00, ) x2147483647"},
        {{"D1", 0, 0, 5}, kHide, "D1 [2025-03-06 00:00, ) x5 no weekend"},
        {{"D1", 0, 0, 5}, kMerge, "D1 [2025-03-06 00:00, ) x11"},
        {{"W1", 0, 0, 5}, kHide, "D1 [2025-03-02 00:00, ) x35"},
        {{"M1", 0, 0, 2}, kMerge, "D1 [2025-03-01 00:00, ) x62"},
        {{"m5", 0, 0, 1}, kMerge, "m5 [, ) x1153"},
        {{"H1", 0, at("2025-03-06 08:59")}, kShow, nullptr},
        {{"H1", 0, at("2024-12-31")}, kShow, nullptr},
    };
    // Has no bars and completes at once, so each receive ends with what the cache has and the
    // request itself is what counts.
    FakeLoader loader({"H1", "D1"}, {}, Answers::InsideTheCall);
    const Client client = withCache(loader);
    client->setOpenPriceCandlesMode(OpenPriceFirstTick);
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const std::size_t earlier = loader.requestCount();
        client->setWeekendCandleMode(c.weekend);
        EXPECT_TRUE(client.receive(c.query).succeeded());
        // Has to stop the test on a mismatch, because the next check would otherwise wait for a
        // request that never comes.
        ASSERT_EQ(loader.requestCount(), earlier + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(Asked(loader, earlier).describe(), c.asked);
        }
    }
    EXPECT_STREQ(Asked(loader).request->getInstrument(), kInstrument);
    EXPECT_EQ(Asked(loader).request->getOpenPriceCandlesMode(), OpenPriceFirstTick);

    client->setWeekendCandleMode(kShow);
    EXPECT_THAT(client.receive({"m5"}).failures, ElementsAre(Failure{8, "Invalid timeframe tf=m5"}));
}

TEST_F(Loader, ItsLastMinuteComesWithTheCompletionWhereverTheSeriesEnds)
{
    // Must be the same series as in withCache(), because the expected candles are computed from it
    // for the cached part as well.
    const ArchiveBars bars = market("2024-12-02");
    FakeLoader loader({"H1"}, bars, Answers::OnAnotherThread);
    const Client client = withCache(loader);
    // One day lies within the loader's part, while 50 days reach back to January and so into the
    // cache. The last minute has to be the newest bar in both cases.
    for (const int count : {1, 50}) {
        const Report report = client.receive({"D1", 0, 0, count});
        EXPECT_EQ(report.candles, newest(Reference{"D1"}.candles(bars), count));
        EXPECT_EQ(report.lastMinute, bars.back().date);
        EXPECT_EQ(report.lastMinuteVolume, bars.back().volume);
    }
}

TEST_F(Loader, WhenItFailsOrGivesUpNeitherAPartialCandleNorTheCacheFollows)
{
    FakeLoader loader({"H1"}, {}, Answers::Never);
    const Client client = withCache(loader);
    for (const End end : {End::Failed, End::Canceled}) {
        Recorder recorder;
        // Taken before the task starts, so it is the index of the request that the task will make.
        const std::size_t index = loader.requestCount();
        ASSERT_TRUE(client->executeTask(client.createReceive(&recorder, {"D1"}).get(), nullptr));
        const Asked asked(loader, index);
        asked.send("2025-03-12 10:00");
        // Opens the candle of the day before, which completes that of March 12. The older day
        // stays partial and must not be delivered when the loader breaks off.
        asked.send("2025-03-11 23:00");
        if (end == End::Failed)
            asked.callback()->onFailed(asked.request, "no line", 42);
        else
            asked.callback()->onCanceled(asked.request);

        const Report report = recorder.waitForEnd();
        EXPECT_TRUE(report.endedAs(end)) << report;
        EXPECT_THAT(datesOf(report), ElementsAre("2025-03-12 00:00"));
        // One failure with the loader's text and number, or an empty list after a cancel.
        EXPECT_EQ(report.failures, std::vector(end == End::Failed ? 1 : 0, Failure{6, "no line", 42}));
    }
    // The loader ended both requests itself, so there was nothing left to cancel.
    EXPECT_EQ(loader.cancelCount(), 0);
}

TEST_F(Loader, AloneItServesWholeRequestsWithoutCatalogOrServer)
{
    const ArchiveBars bars = market("2024-05-01");
    // H6, D1, W2 and M1 are not offered, so they have to be put together from what is.
    FakeLoader loader({"H1", "D7", "W1"}, bars, Answers::InsideTheCall);
    const Client client = loaderOnly(server, data, loader);
    for (const char* period : {"H1", "H6", "D1", "D7", "W2", "M1"}) {
        for (const auto weekend : {kHide, kShow, kMerge}) {
            SCOPED_TRACE(weekend);
            client->setWeekendCandleMode(weekend);
            // One query with both limits, one with a start and a count, and one with an end and a
            // count.
            for (const Query& query : {Query{period, at("2025-01-15"), at("2025-02-11")},
                                       {period, at("2024-06-01"), 0, 7},
                                       {period, 0, at("2025-01-27 02:00"), 3}})
                expectSeries(client, query, expectedFor(query, {period, 0, 0, weekend}, bars));
        }
    }
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST_F(Loader, BarsBeyondTheEndRepeatedOrOutOfOrderAreDroppedAndAFullCountStopsIt)
{
    FakeLoader loader({"H1"}, {}, Answers::Never);
    const Client client = loaderOnly(server, data, loader);
    Recorder recorder;
    ASSERT_TRUE(
        client->executeTask(client.createReceive(&recorder, {"H1", 0, at("2025-03-12 09:30"), 3}).get(), nullptr));

    const Asked asked(loader);
    // 11 and 10 lie beyond the end at 09:30. The first 09 is taken and the second is a repeat, 07
    // is taken, and 08 is newer than the bar before it. Dropped bars are answered with true as
    // well, so the loader goes on.
    for (const char* hour : {"11", "10", "09", "09", "07", "08"})
        EXPECT_TRUE(asked.send(("2025-03-12 " + std::string(hour)).c_str())) << hour;
    // The third candle after 09 and 07 fills the count, so the answer is already false for the bar
    // that was still taken.
    EXPECT_FALSE(asked.send("2025-03-12 06:00"));
    EXPECT_FALSE(asked.send("2025-03-12 05:00"));
    asked.complete();

    const Report report = recorder.waitForEnd();
    EXPECT_TRUE(report.succeeded()) << report;
    EXPECT_THAT(datesOf(report), ElementsAre("2025-03-12 09:00", "2025-03-12 07:00", "2025-03-12 06:00"));
}

TEST_F(Loader, CallsAfterACancelOrAfterTheFacadeHasGoneAreHarmless)
{
    FakeLoader loader({"H1"}, {}, Answers::Never);
    Client client = loaderOnly(server, data, loader);
    std::array<Recorder, 2> recorders;
    // Kept in a variable because it is canceled below. The second task has no handle here, so it
    // is left to the release of the facade.
    const auto task = client.createReceive(&recorders[0], {"H4"});
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    const Asked canceled(loader, 0);
    ASSERT_TRUE(client->executeTask(client.createReceive(&recorders[1], {"H4"}).get(), nullptr));
    const Asked orphaned(loader, 1);

    client->cancelTask(task.get());
    EXPECT_EQ(loader.cancelCount(), 1);
    client.release();
    // The loader's requests are still used after the facade has gone. Late bars are refused, and a
    // late completion or failure must not add a second end.
    for (const Asked& asked : {canceled, orphaned}) {
        EXPECT_FALSE(asked.send("2025-03-12 10:00"));
        asked.complete();
        EXPECT_FALSE(asked.send("2025-03-11 10:00"));
        asked.callback()->onFailed(asked.request, "late", 1);
    }
    // Reads the reports without waiting, so both ends must have been reported before the cancel
    // and the release returned.
    for (const Recorder& recorder : recorders)
        EXPECT_TRUE(recorder.report().endedAs(End::Canceled)) << recorder.report();
    EXPECT_EQ(loader.cancelCount(), 2);
}

TEST_F(Loader, ItsOneThreadMayCancelItsOwnTaskAndOneThatStillWaitsForIt)
{
    FakeLoader loader({"H1"}, market(), Answers::Never);
    const Client client = loaderOnly(server, data, loader);
    Recorder first;
    Recorder second;
    const auto waiting = client.createReceive(&second, {"H1"});
    // Runs on the thread that answers request 0. It cancels the other task, whose request is still
    // open, and then its own, and neither call may wait for this callback to return.
    first.onProgress = [&](Task* own) {
        client->cancelTask(waiting.get());
        EXPECT_TRUE(second.report().endedAs(End::Canceled)) << second.report();
        client->cancelTask(own);
    };
    ASSERT_TRUE(client->executeTask(client.createReceive(&first, {"H1"}).get(), nullptr));
    // Waiting here fixes the order: request 0 belongs to the first task and request 1 to the
    // second.
    loader.waitForRequest(0);
    ASSERT_TRUE(client->executeTask(waiting.get(), nullptr));
    loader.waitForRequest(1);

    loader.answerRequest(0);
    // A late answer to a request that was canceled during the first one.
    loader.answerRequest(1);
    EXPECT_TRUE(first.report().endedAs(End::Canceled)) << first.report();
    EXPECT_TRUE(second.report().endedAs(End::Canceled)) << second.report();
}

TEST_F(Loader, ATaskWithoutACallbackRunsWithoutReports)
{
    FakeLoader loader({"H1"}, {}, Answers::Never);
    const Client client = loaderOnly(server, data, loader);
    ASSERT_TRUE(client->executeTask(client.createReceive(nullptr, {"H1", 0, 0, 2}).get(), nullptr));

    const Asked asked(loader);
    EXPECT_TRUE(asked.send("2025-03-12 10:00"));
    // The second bar fills the count of 2. With no callback, these answers are all that shows the
    // task at work.
    EXPECT_FALSE(asked.send("2025-03-12 09:00"));
    asked.complete();
}

/// A bar or a tick task, with a loader that answers inside the call or on another thread.
class AnyLoader : public SystemTest, public testing::WithParamInterface<std::tuple<LoadQuotesRequest::Type, Answers>>
{
protected:
    void start() const { ASSERT_TRUE(client->executeTask(task.get(), nullptr)); }

    /// The report once the library has let go of the task.
    Report finalReport() const
    {
        recorder.waitForEnd();
        // The end may be recorded while the library is still busy with the task. Canceling a task
        // that has ended must leave its report and the loader's cancel count alone, which the
        // tests check afterwards.
        client->cancelTask(task.get());
        return recorder.report();
    }

    // The order of the members matters: the task is created from the client, which needs the
    // loader, and both need the parameter. Destruction runs the other way, so loader and recorder
    // outlive the client that calls them.
    const bool isBars = std::get<0>(GetParam()) == LoadQuotesRequest::Bars;
    FakeLoader loader{{"H1", "t1"}, market(), std::get<1>(GetParam())};
    Recorder recorder;
    const Client client = loaderOnly(server, data, loader);
    const Held<Task> task =
        isBars ? Held<Task>(client.createReceive(&recorder, {"H4"}))
               : hold<Task>(client->createReceiveTickQuotesTask(kInstrument, 0, 0, 0, &recorder, nullptr));
};

TEST_P(AnyLoader, ACancelFromInsideIsReportedAtOnceWhateverTheLoaderAnswersToIt)
{
    // The loader answers the cancel with a completion, still inside the cancel call. The task must
    // nevertheless end as canceled and not as succeeded.
    loader.onCancel = [&](LoadQuotesRequest* request) {
        if (isBars) {
            Asked(loader).complete();
        } else {
            auto* const ticks = static_cast<ILoadTickQuotesRequest*>(request);
            hold(ticks->getCallback())->onCompleted(ticks);
        }
    };
    // The cancel comes from the callback itself, so it has to report the end before it returns
    // instead of waiting for the callback.
    recorder.onProgress = [&](Task* own) {
        client->cancelTask(own);
        EXPECT_TRUE(recorder.report().endedAs(End::Canceled)) << recorder.report();
        EXPECT_EQ(loader.cancelCount(), 1);
    };
    start();

    const Report report = finalReport();
    EXPECT_TRUE(report.endedAs(End::Canceled)) << report;
    EXPECT_EQ(report.candles.size(), 1U);
    EXPECT_EQ(loader.cancelCount(), 1);
}

TEST_P(AnyLoader, ACancelFromOutsideWaitsForTheQuoteThatTheClientIsHandling)
{
    // Can be set once, and its future can be taken once, so a second cancel or a second quote
    // would throw.
    std::promise<void> loaderCanceled;
    loader.onCancel = [&](LoadQuotesRequest*) { loaderCanceled.set_value(); };
    recorder.onProgress = [&](Task*) {
        loaderCanceled.get_future().wait();
        // By now the loader knows of the cancel. The pause gives cancelTask() time to report the
        // end too early, which the next line would notice.
        std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(recorder.report().ends.empty());
    };
    start();
    // Makes sure that the client is handling its first quote before the cancel starts.
    recorder.waitUntil([](const Report& report) { return !report.candles.empty(); });

    client->cancelTask(task.get());
    EXPECT_TRUE(recorder.report().endedAs(End::Canceled)) << recorder.report();
    EXPECT_EQ(recorder.report().candles.size(), 1U);
}

TEST_P(AnyLoader, ACallbackThatThrowsFailsTheTaskAndStopsTheLoader)
{
    recorder.onProgress = [](Task*) { throw std::runtime_error("chart is full"); };
    start();

    const Report report = finalReport();
    EXPECT_TRUE(report.endedAs(End::Failed)) << report;
    // The text of the exception becomes the text of the failure.
    EXPECT_THAT(report.failures, ElementsAre(Failure{9, "chart is full"}));
    EXPECT_EQ(report.candles.size(), 1U);
    EXPECT_EQ(loader.cancelCount(), 1);
}

// Builds names such as "BarsInsideTheCall", made of letters alone because GoogleTest does not
// accept spaces or punctuation in them.
std::string nameOf(const testing::TestParamInfo<AnyLoader::ParamType>& info)
{
    const auto [type, answers] = info.param;
    return std::string(type == LoadQuotesRequest::Bars ? "Bars" : "Ticks") +
           (answers == Answers::InsideTheCall ? "InsideTheCall" : "OnAnotherThread");
}

// Four combinations. Answers::Never is left out, since each of these tests waits for a first
// quote.
INSTANTIATE_TEST_SUITE_P(, AnyLoader,
                         testing::Combine(testing::Values(LoadQuotesRequest::Bars, LoadQuotesRequest::Ticks),
                                          testing::Values(Answers::InsideTheCall, Answers::OnAnotherThread)),
                         nameOf);

} // namespace
} // namespace ortivel::test
