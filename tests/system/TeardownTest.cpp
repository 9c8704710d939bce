/*
 * Checks what happens to running tasks when the last reference to a facade is given up, from
 * outside, from a callback, or from another facade's callback. Requests the server leaves
 * unanswered and loaders that never answer keep tasks unfinished, and latches put the threads in
 * the order a test needs. A Witness is passed as the logger, and its reference count shows when
 * the facade has gone. The tests then read the recorders without waiting, so an end notice that
 * came later than the facade's end would show up as a missing one.
 */
#include "system/CacheTest.h"

#include "support/FakeLoader.h"

#include <deque>
#include <future>
#include <latch>

namespace ortivel::test {
namespace {

using testing::AnyOf;

/// A logger that tells when its one facade has let go of it, which is after its last task, and when a line is written.
class Witness final : public zqtool3::ILogger
{
public:
    /// Set it while no other thread logs.
    std::function<void(std::string_view)> onLine;

    bool isFacadeGone() const { return references_ == 0; }

    void waitUntilFacadeIsGone() const { gone_.wait(); }

    int addRef() override { return ++references_; }

    // The waiting thread may destroy this object as soon as the promise is fulfilled. So the count
    // is kept in a local, and the promise is moved into a temporary, which set_value can go on
    // using after the member has gone. The count may reach zero only once, as the moved-from
    // promise has no state left.
    int release() override
    {
        const int remaining = --references_;
        if (remaining == 0)
            std::promise<void>(std::move(going_)).set_value();
        return remaining;
    }

    void logf(int, const char*, ...) override {}
    void log(int /*level*/, const char* text) override { onLine(text); }
    // Answers false while onLine is empty, because log calls it unchecked and an empty
    // std::function throws.
    bool isEnabled(int /*level*/) override { return onLine != nullptr; }

private:
    std::atomic<int> references_{0};
    std::promise<void> going_;
    // Must stay below going_, since members are initialised in order of declaration and this one
    // is taken from it.
    const std::future<void> gone_ = going_.get_future();
};

class Teardown : public CacheTest
{
protected:
    /// Week 4 is in the cache, and the archive never answers for week 1.
    Teardown()
    {
        publishWeeks(4);
        EXPECT_THAT(connect().prepare(weeks(4, 4)), succeeded());
        // Set only after week 4 has been prepared, so that the fault meets the tests' own tasks
        // and not this preparation.
        server.misbehave(weekPath(1), Fault::silence());
    }

    template <class Facade, class T>
    static void start(Facade* facade, const Held<T>& task)
    {
        // A fatal failure here returns from start alone; the calling test goes on.
        ASSERT_TRUE(facade->executeTask(task.get(), nullptr));
    }

    Witness witness;
};

TEST_F(Teardown, TheLastReleaseEndsEveryTaskWhileTheirCallbacksStillUseTheFacade)
{
    // Declared before the client, and so destroyed after it.
    FakeLoader silent({"m1", "t1"}, {}, FakeLoader::Answers::Never);
    Client client(server.port(), data.path(), {.loader = &silent, .logger = &witness});
    IOrtivel2* const facade = client.get();
    facade->setStorageLimit(1000 * kWeekReservation, nullptr);
    facade->setExternalLoaderReceiveMode(true, nullptr);
    server.misbehave(PriceArchive::kCatalogPath, Fault::silence());
    server.misbehave(PriceArchive::quotesCatalogPath(kInstrument, kStream), Fault::stall());

    // A deque leaves its elements where they are when it grows. The tasks hold pointers to these
    // recorders, which a vector would move.
    std::deque<Recorder> recorders;
    const auto callback = [&] {
        recorders.emplace_back().onEnd = [facade](Task* task) {
            // Runs during the last release, when the count may already be zero. Taking and
            // dropping a reference here must not end the facade a second time.
            facade->addRef();
            EXPECT_GT(facade->getDataSize(kInstrument, "m1", 2024, nullptr), 0);
            EXPECT_FALSE(facade->executeTask(task, nullptr));
            facade->cancelTask(task);
            facade->release();
        };
        return &recorders.back();
    };
    start(facade, client.createPrepare(callback(), weeks(1, 3)));
    // Makes sure the first prepare is really waiting for the server before the other tasks are
    // started.
    ASSERT_TRUE(server.waitForRequest(weekPath(1)));
    start(facade, hold(facade->createUpdateInstrumentsTask(callback(), nullptr)));
    start(facade, client.createUpdate(callback()));
    start(facade, hold(facade->createReceiveTickQuotesTask(kInstrument, 0, 0, 5, callback(), nullptr)));
    start(facade, client.createRemove(callback(), "H1", {2024}));
    // More than a pool has threads, so that some never begin.
    for (int i = 0; i < 7; ++i) {
        // Seven rounds of two tasks, on top of the five above, give 19 tasks and as many
        // recorders.
        start(facade, client.createPrepare(callback(), {"m1", 0, 0, 1000}));
        start(facade, client.createReceive(callback(), weeks(4, 4)));
    }
    // The index counts from zero, so this waits for the loader's sixth request.
    silent.waitForRequest(5);

    client.release();
    // Asked without waiting: release itself has to return only after the tasks have ended and let
    // go of the logger.
    EXPECT_TRUE(witness.isFacadeGone());
    // Answers that arrive after the facade has gone must change nothing, which is why the reports
    // are read after them.
    for (std::size_t i = 0; i < silent.requestCount(); ++i)
        silent.answerRequest(i);
    for (const Recorder& recorder : recorders)
        EXPECT_THAT(recorder.report(), endedAs(End::Canceled));
    expectInStep();
}

TEST_F(Teardown, AnyCallbackMayMakeTheLastRelease)
{
    // One maker for each kind of task. With the two places to release from, the seven kinds give
    // 14 rounds.
    const std::function<Held<Task>(const Client&, Recorder*)> kinds[] = {
        [](const Client& c, Recorder* r) { return hold(c->createUpdateInstrumentsTask(r, nullptr)); },
        [](const Client& c, Recorder* r) { return c.createUpdate(r); },
        [](const Client& c, Recorder* r) { return c.createPrepare(r, weeks(3, 3)); },
        [](const Client& c, Recorder* r) {
            return c.createPrepare(r, {"m1", 0, 0, 10});
        },
        [](const Client& c, Recorder* r) { return c.createReceive(r, weeks(4, 4)); },
        [](const Client& c, Recorder* r) {
            return hold(c->createReceiveTickQuotesTask(kInstrument, 0, 0, 5, r, nullptr));
        },
        [](const Client& c, Recorder* r) {
            return c.createRemove(r, "H1", {2023, 2024});
        },
    };
    const ArchiveBars quotes = randomWalk(monday(1), monday(1) + kHour);
    for (const auto& create : kinds) {
        for (const bool inFirstCallback : {false, true}) {
            // New in each round, since a Witness can announce only one end.
            Witness life;
            const auto loader = hold(new FakeLoader({"m1", "t1"}, quotes, FakeLoader::Answers::InsideTheCall));
            Client client(server.port(), data.path(), {.loader = loader.get(), .logger = &life});
            // Gives each round the same m1 data to begin with, whatever the round before has
            // removed or prepared.
            ASSERT_THAT(client.remove("m1", {2024}), succeeded());
            ASSERT_THAT(client.prepare(weeks(4, 4)), succeeded());
            // Holds the callbacks until start has returned, so that the release comes from a
            // callback and not during the caller's executeTask. A callback made on the calling
            // thread would wait here for ever.
            std::latch started(1);
            std::atomic<bool> released = false;
            Recorder recorder;
            recorder.onEnd = [&](Task*) {
                started.wait();
                // Progress and end share this function and may both run, but the client's
                // reference can be given up only once.
                if (!released.exchange(true))
                    client.release();
            };
            // The copy captures the same latch and flag by reference. Without it, the release
            // waits for the end notice.
            recorder.onProgress = inFirstCallback ? recorder.onEnd : nullptr;

            start(client.get(), create(client, &recorder));
            started.count_down();
            life.waitUntilFacadeIsGone();
            // A release during progress may cancel the task or come too late to do so, while one
            // in the end notice finds it already ended.
            EXPECT_THAT(recorder.report(), AnyOf(endedAs(End::Completed), endedAs(End::Canceled)));
        }
    }
    expectInStep();
}

TEST_F(Teardown, AReleaseInsideTheCallersOwnCallTakesEffectWhenThatReturns)
{
    Client client(server.port(), data.path(), {.logger = &witness});
    Recorder stalled;
    start(client.get(), client.createPrepare(&stalled, weeks(1, 1)));
    Recorder atOnce;
    // Week 4 is in the cache, so this task can end inside executeTask, and the facade loses its
    // last reference while that call is still on the stack.
    atOnce.onEnd = [&](Task*) { client.release(); };
    const auto task = client.createPrepare(&atOnce, weeks(4, 4));

    start(client.get(), task);
    EXPECT_TRUE(witness.isFacadeGone());
    EXPECT_THAT(stalled.report(), endedAs(End::Canceled));
    // The task is still held here and must stay usable without its facade.
    EXPECT_STREQ(task->getInstrument(), kInstrument);
}

TEST_F(Teardown, TheFirstGenerationOutlastsTheCallbacksOfItsTasks)
{
    for (const bool fromCallback : {false, true}) {
        Witness life;
        IOrtivel* const facade =
            OrtivelFactory::create(ArchiveServer::kHost, server.port(), data.path().c_str(), &life, nullptr, 0, 0);
        std::latch mayRelease(1);
        // Starts at zero when the test itself releases, because then no callback would count it
        // down and the stalled one would wait for ever.
        std::latch released(fromCallback ? 1 : 0);
        Recorder stalled;
        stalled.onEnd = [&](Task*) {
            // In the second round this waits until the last release has returned, so that release
            // must not wait for this callback. The facade must nevertheless still be there for the
            // calls below.
            released.wait();
            facade->addRef();
            EXPECT_TRUE(facade->areInstrumentsUpdated(nullptr));
            facade->release();
        };
        Recorder releasing;
        releasing.onEnd = [&](Task*) {
            mayRelease.wait();
            facade->release();
            released.count_down();
        };

        start(facade, hold(facade->createPrepareQuotesTask(kInstrument, monday(1), 0, 0, "m1", &stalled, nullptr)));
        if (fromCallback)
            start(facade, hold(facade->createUpdateInstrumentsTask(&releasing, nullptr)));
        else
            facade->release();
        mayRelease.count_down();
        life.waitUntilFacadeIsGone();
        EXPECT_THAT(stalled.report(), endedAs(End::Canceled));
    }
}

// Builds a ring: the second facade's callback cancels a task of the first and waits for its
// callback, which in turn releases the second facade. If that release waited for the second
// facade's callback, neither thread could go on.
TEST_F(Teardown, ACallbackMayReleaseAnotherFacadeWhoseCallbackIsWaitingForIt)
{
    // The waiting begins just after the line that announces it, so either may be first.
    for (int round = 0; round < 20; ++round) {
        Witness life;
        std::latch inCallback(1);
        std::latch cancelling(1);
        Witness firstLog;
        firstLog.onLine = [&](std::string_view line) {
            // Depends on the wording of the library's log line. Should that change, cancelling is
            // never counted down and the test hangs.
            if (line.starts_with("MinCountPrepareController::cancelPrepareQuotes"))
                cancelling.count_down();
        };
        const Client first(server.port(), data.path(), {.logger = &firstLog});
        Client second(server.port(), data.path(), {.logger = &life});

        Recorder releasing;
        releasing.onEnd = [&](Task*) {
            inCallback.count_down();
            cancelling.wait();
            second.release();
        };
        const auto awaited = first.createPrepare(&releasing, {"m1", 0, 0, 1});
        std::latch started(1);
        Recorder waiting;
        waiting.onEnd = [&](Task*) {
            // Keeps the second facade from being released before the start call on it has
            // returned, as the cancel that sets off the release comes after this.
            started.wait();
            inCallback.wait();
            first->cancelTask(awaited.get());
        };

        start(first.get(), awaited);
        start(second.get(), second.createPrepare(&waiting, {"m1", 0, 0, 1}));
        started.count_down();
        life.waitUntilFacadeIsGone();
        EXPECT_THAT(waiting.report(), succeeded());
    }
}

} // namespace
} // namespace ortivel::test
