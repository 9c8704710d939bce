/*
 * Runs tick tasks against a loader that never answers by itself, so that the test plays the
 * loader's part. The fixture's start executes a task and returns the request the loader got for
 * it; the test then calls that request's callback and looks at what reaches the recorder, the log
 * and the loader's cancel count. The last test covers tasks that are refused before they start.
 */
#include "system/Series.h"

#include "support/RecordingLogger.h"

#include <gmock/gmock.h>

namespace ortivel::test {
namespace {

using testing::ElementsAre;

constexpr double kStart = 45000;
constexpr double kEnd = 45001;

/// Tick tasks whose loader is the test itself.
class Ticks : public SystemTest
{
protected:
    /// Starts a task, and returns its request.
    ILoadTickQuotesRequest* start(Recorder* callback)
    {
        // Read before the task is executed: the number of requests so far is the index of the one
        // about to come.
        const std::size_t index = loader.requestCount();
        task = hold(client->createReceiveTickQuotesTask(kInstrument, kStart, kEnd, 2, callback, nullptr));
        EXPECT_TRUE(client->executeTask(task.get(), nullptr));
        return static_cast<ILoadTickQuotesRequest*>(loader.waitForRequest(index));
    }

    // The loader, logger and recorder stand above the client, so they are destroyed after it.
    FakeLoader loader{{"t1"}, {}, Answers::Never};
    RecordingLogger logger;
    Recorder recorder;
    Client client{server.port(), data.path(), {.loader = &loader, .logger = &logger}};
    Held<IReceiveTickQuotesTask> task;
};

TEST_F(Ticks, AreRelayedAsTheyComeWithoutFilterCountOrOrder)
{
    ILoadTickQuotesRequest* const request = start(&recorder);
    EXPECT_EQ(request->getType(), LoadQuotesRequest::Ticks);
    EXPECT_STREQ(request->getInstrument(), kInstrument);
    EXPECT_EQ(std::tuple(request->getFrom(), request->getTo(), request->getCount()), std::tuple(kStart, kEnd, 2));

    // Breaks what the task asked for: two ticks share a time, the third lies at 45002 although the
    // range ends at 45001, and there are three where the count is 2.
    const Candles ticks{{kStart, {1.1, 1.2}}, {kStart, {1.3, 1.4}}, {kEnd + 1, {1.5, 1.6}}};
    const auto callback = hold(request->getCallback());
    for (const Candle& tick : ticks)
        callback->onTick(request, tick.date, tick.values[0], tick.values[1]);
    callback->onCompleted(request);

    const Report report = recorder.waitForEnd();
    EXPECT_TRUE(report.succeeded()) << report;
    EXPECT_EQ(report.candles, ticks);
    EXPECT_EQ(logger.lines().back(), "0 Called IReceiveTickQuotesCallback::onTaskCompleted");
}

TEST_F(Ticks, TheLoadersFailureIsTheTasks)
{
    ILoadTickQuotesRequest* const request = start(&recorder);
    // The loader gives only a text; the task adds code 6 and passes the text on unchanged.
    hold(request->getCallback())->onFailed(request, "no line");
    EXPECT_TRUE(recorder.waitForEnd().endedAs(End::Failed));
    EXPECT_THAT(recorder.report().failures, ElementsAre(Failure{6, "no line"}));
}

TEST_F(Ticks, TheLoadersOwnCancelIsTheTasks)
{
    ILoadTickQuotesRequest* const request = start(&recorder);
    hold(request->getCallback())->onCanceled(request);
    EXPECT_TRUE(recorder.waitForEnd().endedAs(End::Canceled));
    EXPECT_EQ(logger.lines().back(), "0 Called IReceiveTickQuotesCallback::onTaskCanceled");
}

TEST_F(Ticks, CallsAfterACancelAndAfterTheFacadeHasGoneAreHarmless)
{
    ILoadTickQuotesRequest* const request = start(&recorder);
    ErrorOut error;
    EXPECT_FALSE(client->executeTask(task.get(), error));
    EXPECT_EQ(error.take(), (Failure{9, "The task is already started"}));

    client->cancelTask(task.get());
    // The cancel is handed on to the loader, once.
    EXPECT_EQ(loader.cancelCount(), 1);
    client.release();
    // Uses the request after its task was cancelled and the facade released, and repeats the
    // completion. The report must still show the one cancel.
    for (int round = 0; round < 2; ++round) {
        hold(request->getCallback())->onTick(request, kStart, 1, 1);
        hold(request->getCallback())->onCompleted(request);
    }
    EXPECT_TRUE(recorder.report().endedAs(End::Canceled)) << recorder.report();
}

TEST_F(Ticks, ATaskWithoutACallbackRunsWithoutReports)
{
    ILoadTickQuotesRequest* const request = start(nullptr);
    const auto callback = hold(request->getCallback());
    callback->onTick(request, kStart, 1, 1);
    // Neither a missing recorder nor a null message may matter here. The failure ends the task, so
    // the release below has nothing left to cancel at the loader.
    callback->onFailed(request, nullptr);
    client.release();
    EXPECT_EQ(loader.cancelCount(), 0);
}

TEST_F(Ticks, NeedALoaderThatServesThemAndAStartBeforeTheEnd)
{
    FakeLoader barsOnly({"m1"}, {}, Answers::Never);
    // The third case runs from 45000 to 45000: an end equal to the start is refused too, whatever
    // the message says.
    const struct
    {
        IQuotesLoader* loader;
        double end;
        Failure failure;
    } cases[] = {
        {nullptr, kEnd, {6, "Ticks are not supported. IQuotesLoader is NULL."}},
        {&barsOnly, kEnd, {6, "QuotesLoader does not support ticks"}},
        {&loader, kStart, {8, "Start date is greater than end date."}},
    };
    for (const auto& c : cases) {
        const Client other(server.port(), data.path(), {.loader = c.loader});
        const Report report = other.run([&](Recorder* callback, IError** error) {
            return hold(other->createReceiveTickQuotesTask(kInstrument, kStart, c.end, 0, callback, error));
        });
        // The refusal comes back through the error argument, and no end is reported.
        EXPECT_TRUE(report.ends.empty());
        EXPECT_THAT(report.failures, ElementsAre(c.failure));
    }
}

} // namespace
} // namespace ortivel::test
