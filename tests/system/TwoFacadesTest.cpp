#include "system/CacheTest.h"

#include "support/FakeLoader.h"

#include <latch>
#include <mutex>

namespace ortivel::test {
namespace {

/// Two facades of one process on one cache, which a client may hand the same task.
class TwoFacades : public CacheTest
{
protected:
    TwoFacades() { publishWeeks(4); }

    /// A client with a loader that serves ticks.
    Client open() { return connect({.loader = &loader}); }

    FakeLoader loader{{"m1", "t1"}, randomWalk(monday(4), monday(4) + kHour), FakeLoader::Answers::InsideTheCall};
};

/// Holds its first step, bar or tick until the test lets it go on.
class HeldRecorder
{
public:
    HeldRecorder()
    {
        recorder.onProgress = [this](Task*) {
            std::call_once(first_, [this] {
                inside_.count_down();
                goOn_.wait();
            });
        };
    }

    void waitUntilInside() const { inside_.wait(); }
    void letGo() { goOn_.count_down(); }

    Recorder recorder;

private:
    std::once_flag first_;
    std::latch inside_{1};
    std::latch goOn_{1};
};

TEST_F(TwoFacades, ATaskThatRunsOnOneIsRefusedByTheOtherAndMayRunThereOnceItHasEnded)
{
    using Create = std::function<Held<Task>(const Client&, Recorder*)>;
    const struct
    {
        const char* kind;
        Create create;
        /// Those without steps wait for the archive instead.
        bool hasSteps;
    } cases[] = {
        {"update instruments",
         [](const Client& c, Recorder* r) { return hold(c->createUpdateInstrumentsTask(r, nullptr)); }, false},
        {"update quotes catalog", [](const Client& c, Recorder* r) { return c.createUpdate(r); }, false},
        {"prepare a range", [](const Client& c, Recorder* r) { return c.createPrepare(r, weeks(1, 3)); }, true},
        {"prepare a count",
         [](const Client& c, Recorder* r) {
             return c.createPrepare(r, {"m1", 0, 0, 3000});
         },
         true},
        {"receive bars", [](const Client& c, Recorder* r) { return c.createReceive(r, weeks(1, 4)); }, true},
        {"receive ticks",
         [](const Client& c, Recorder* r) {
             return hold(c->createReceiveTickQuotesTask(kInstrument, 0, 0, 20, r, nullptr));
         },
         true},
        {"remove", [](const Client& c, Recorder* r) { return c.createRemove(r, "m1", {2024}); }, true},
    };
    for (const auto& [kind, create, hasSteps] : cases) {
        SCOPED_TRACE(kind);
        std::optional<Client> first(open());
        const Client second = open();
        // Also where a facade would refuse the task for a reason of its own, such as having no loader.
        const Client withoutLoader = connect();
        if (!hasSteps) {
            server.misbehave(PriceArchive::kCatalogPath, Fault::silence());
            server.misbehave(PriceArchive::quotesCatalogPath(kInstrument, kStream), Fault::silence());
            server.clearRequests();
        }
        HeldRecorder held;
        const Held<Task> task = create(*first, &held.recorder);
        ASSERT_TRUE((*first)->executeTask(task.get(), nullptr));
        if (hasSteps)
            held.waitUntilInside();
        else
            ASSERT_TRUE(server.waitForRequest());

        for (const Client* other : {&second, &withoutLoader}) {
            ErrorOut error;
            EXPECT_FALSE((*other)->executeTask(task.get(), error));
            EXPECT_EQ(error.take(), (Failure{9, "The task is already started"}));
        }
        server.behave();
        held.letGo();
        const Report once = held.recorder.waitForEnd();
        EXPECT_TRUE(once.succeeded()) << once;

        // The same work as a task of its own, to which nothing else happened.
        const Report alone = second.run([&](Recorder* r, IError**) { return create(second, r); });
        EXPECT_TRUE(alone.succeeded()) << alone;
        EXPECT_EQ(once.candles, alone.candles);

        // Ended, and with its facade gone, the task runs on the other.
        first.reset();
        ASSERT_TRUE(second->executeTask(task.get(), nullptr));
        const Report twice = held.recorder.waitUntil([](const Report& report) { return report.ends.size() == 2; });
        EXPECT_EQ(twice.ends, (std::vector{End::Completed, End::Completed}));
        EXPECT_EQ(twice.candles.size(), 2 * once.candles.size());
    }
    expectInStep();
}

TEST_F(TwoFacades, ReleasingTheFacadeThatRunsATaskLetsTheOtherRunIt)
{
    std::optional<Client> first(open());
    const Client second = open();
    server.misbehave(PriceArchive::quotesCatalogPath(kInstrument, kStream), Fault::silence());
    server.clearRequests();
    Recorder recorder;
    const Held<Task> task = first->createUpdate(&recorder);
    ASSERT_TRUE((*first)->executeTask(task.get(), nullptr));
    ASSERT_TRUE(server.waitForRequest());

    first.reset();
    EXPECT_EQ(recorder.report().ends, std::vector{End::Canceled});
    server.behave();
    ASSERT_TRUE(second->executeTask(task.get(), nullptr));
    const Report report = recorder.waitUntil([](const Report& seen) { return seen.ends.size() == 2; });
    EXPECT_EQ(report.ends, (std::vector{End::Canceled, End::Completed}));
}

} // namespace
} // namespace ortivel::test
