/*
 * Checks the life of a task run from its start over step reports to a single end notice, completed
 * or canceled, with cancels coming from other threads, from callbacks and from teardown. A Client
 * is both task and callback and collects what it hears in one string, which the tests compare. A
 * ScriptedRun carries out a given function as its work, and RunningTasks starts and cancels such
 * runs through a launcher that decides on which thread they execute. Events, latches and barriers
 * force the interleavings that matter, while two tests leave them to chance over many rounds.
 */
#include "Common/Errors/FailsWith.h"
#include "Common/Errors/Messages.h"
#include "Common/Tasks/SteppedTaskRun.h"
#include "Common/Tasks/TaskThreads.h"
#include "support/RecordingLogger.h"

#include <gmock/gmock.h>

#include <barrier>
#include <deque>
#include <latch>
#include <thread>

namespace ortivel {
namespace {

using test::failsWith;
using testing::AnyOf;

/// A task that is its own callback, and notes what it hears. It lives on the stack.
class Client final : public TThreadSafeAddRefImpl<Task>, public RunClaim
{
public:
    // The count starts at one, so addRef returns 2 only if no other reference is left. A run that
    // outlived its client would hold a dangling pointer.
    ~Client() override { EXPECT_EQ(addRef(), 2) << "a run still holds the task or its callback"; }

    int getType() override { return TaskType::RemoveQuotes; }
    // The caller receives a reference of its own and has to release it.
    Client* getCallback() { return hasCallback ? retain(this).detach() : nullptr; }

    void onSubTaskCompleted(Client*, IError* error) { hear(error ? error->getText() : "step", onStep); }
    void onTaskCompleted(Client*) { hear("completed", onEnd); }
    void onTaskCanceled(Client*) { hear("canceled", onEnd); }

    void hear(const char* what, const std::function<void()>& reaction = {})
    {
        {
            const std::lock_guard lock(mutex_);
            heard_ += (heard_.empty() ? "" : ", ") + std::string(what);
        }
        // Runs after the mutex is released, because reactions call hear again or cancel, which can
        // bring another notice, and would otherwise lock up.
        if (reaction)
            reaction();
    }

    std::string heard() const
    {
        const std::lock_guard lock(mutex_);
        return heard_;
    }

    bool hasCallback = true;
    std::function<void()> onStep;
    std::function<void()> onEnd;

private:
    mutable std::mutex mutex_;
    std::string heard_;
};

// Makes protected parts of the run public, so that scripts can report steps and finish from any
// place or thread.
class ScriptedRun final : public SteppedTaskRun<Client, Client>
{
public:
    using Script = std::function<void(ScriptedRun&)>;
    using SteppedTaskRun::finish;
    using SteppedTaskRun::reportStep;
    using TaskRun::OwnCancel;

    ScriptedRun(Client& client, LoggerDecorator& logger, Script work, OwnCancel ownCancel)
        : SteppedTaskRun(client, "Client", logger, ownCancel), work_(std::move(work))
    {}

    Event interrupted;
    Script whenInterrupted = [](ScriptedRun&) {};
    Script whenReleased = [](ScriptedRun&) {};

private:
    void execute() override { work_(*this); }
    void releaseResources() override { whenReleased(*this); }

    void onInterrupt() override
    {
        // Set before the script runs, so work that waits for it can go on even while
        // whenInterrupted is still busy.
        interrupted.set();
        whenInterrupted(*this);
    }

    const Script work_;
};

using OwnCancel = ScriptedRun::OwnCancel;

void twoSteps(ScriptedRun& run)
{
    // Looks for a cancel before each step, so one made in the first step's callback prevents the
    // second.
    for (int i = 0; i < 2 && !run.isCanceled(); ++i)
        run.reportStep(nullptr);
    run.finish();
}

void stepAndAwaitCancel(ScriptedRun& run)
{
    run.reportStep(nullptr);
    run.interrupted.wait();
    run.finish();
}

void finishWhenInterrupted(ScriptedRun& run)
{
    // The work returns without finishing, so the run stays open after startHere has returned, and
    // its end comes only with a cancel.
    run.whenInterrupted = &ScriptedRun::finish;
}

void throwing(ScriptedRun&)
{
    throw std::runtime_error("thrown");
}

// Executes the run on the calling thread, so that start returns only after the work has.
bool launchHere(zqtool3::IRunnable* run)
{
    run->run();
    return true;
}

class Tasks : public testing::Test
{
protected:
    Ref<ScriptedRun> makeRun(Client& client, ScriptedRun::Script work, OwnCancel ownCancel = OwnCancel::ReportedAtOnce)
    {
        return makeRef<ScriptedRun>(client, logger_, std::move(work), ownCancel);
    }

    test::RecordingLogger log_{static_cast<int>(LogLevel::Failure)};
    LoggerDecorator logger_{log_};
    Client client_;
    // A deque, because a Client cannot be moved and references to earlier ones must stay valid
    // while more are added.
    std::deque<Client> others_;
    TaskPool pool_;
    TaskThreads threads_;
    // Declared last and so destroyed first: the runs must let go of the clients before their
    // destructors count references.
    RunningTasks running_;
};

TEST_F(Tasks, ResourcesGoBackBeforeTheOneEndNoticeAndNothingFollowsIt)
{
    // The script goes on after its first finish. The further steps, the second finish and the
    // exception must leave no trace, and neither must the cancel that follows.
    const auto run = makeRun(client_, [](ScriptedRun& self) {
        twoSteps(self);
        twoSteps(self);
        throwing(self);
    });
    run->whenReleased = [&](ScriptedRun&) { client_.hear("released"); };
    running_.start(run, launchHere);
    running_.cancel(client_);
    EXPECT_EQ(client_.heard(), "step, step, released, completed");
}

TEST_F(Tasks, WorkThatThrowsIsAFailedStep)
{
    running_.start(makeRun(client_, throwing), launchHere);
    EXPECT_EQ(client_.heard(), "thrown, completed");
}

TEST_F(Tasks, WhatCallbacksAndCleaningUpThrowIsOnlyLogged)
{
    client_.onStep = client_.onEnd = [] { throw 42; };
    const auto run = makeRun(client_, twoSteps);
    run->whenReleased = throwing;
    running_.start(run, launchHere);
    EXPECT_EQ(client_.heard(), "step, step, completed");
    // Two steps, one end notice and one release throw, which makes four lines.
    EXPECT_EQ(log_.lines().size(), 4U);
}

TEST_F(Tasks, ATaskWithoutACallbackRunsWithoutReports)
{
    client_.hasCallback = false;
    running_.start(makeRun(client_, throwing), launchHere);
    const auto cancelsItself = [&](ScriptedRun& run) {
        // Called from within the work, so it must return without waiting for the run's end. It
        // also sets the event for which the next line waits.
        running_.cancel(client_);
        stepAndAwaitCancel(run);
        client_.hear("worked");
    };
    running_.start(makeRun(client_, cancelsItself), launchHere);
    EXPECT_EQ(client_.heard(), "worked");
}

TEST_F(Tasks, AStartThatFailsGivesNoNoticeAndMayBeRepeated)
{
    const RunningTasks::Launcher refusals[] = {[](auto) { return false; },
                                               [](auto) -> bool { throw std::bad_alloc(); }};
    for (const auto& launch : refusals) {
        EXPECT_THAT([&] { running_.start(makeRun(client_, twoSteps), launch); },
                    failsWith(formatCannotStartTaskThread(), ErrorCode::General));
    }
    // Here the exception of the work reaches the caller as it is, instead of becoming a failed
    // step as with start.
    EXPECT_THROW(running_.startHere(makeRun(client_, throwing)), std::runtime_error);
    EXPECT_EQ(client_.heard(), "");

    running_.startHere(makeRun(client_, twoSteps));
    EXPECT_EQ(client_.heard(), "step, step, completed");
}

TEST_F(Tasks, ACancelThatOvertakesARefusedLaunchMakesItAStart)
{
    running_.start(makeRun(client_, twoSteps), [&](auto) {
        // The join makes sure that the cancel is over before the launcher refuses. The task has
        // then had its end notice, so start must not throw as well, or the caller would learn of
        // two outcomes.
        std::jthread([&] { running_.cancel(client_); }).join();
        return false;
    });
    EXPECT_EQ(client_.heard(), "canceled");
}

TEST_F(Tasks, ARunningTaskIsRefusedByEveryComponentUntilItsEndNotice)
{
    RunningTasks elsewhere;
    running_.startHere(makeRun(client_, finishWhenInterrupted));
    // The second component refuses too, although it knows nothing of the run, because the claim
    // lies in the task itself.
    for (RunningTasks* tasks : {&running_, &elsewhere}) {
        EXPECT_THAT([&] { tasks->startHere(makeRun(client_, twoSteps)); },
                    failsWith(formatTaskAlreadyStarted(), ErrorCode::General));
    }
    elsewhere.cancel(client_);
    EXPECT_EQ(client_.heard(), "") << "where a task does not run, its cancel is ignored";

    // By the time of the end notice the claim is free, so the task can start again right there,
    // even elsewhere. The counter keeps the end of that second run from starting a third.
    client_.onEnd = [&, ends = 0]() mutable {
        if (++ends == 1)
            elsewhere.startHere(makeRun(client_, twoSteps));
    };
    running_.cancel(client_);
    EXPECT_EQ(client_.heard(), "canceled, step, step, completed");
}

TEST_F(Tasks, StartsOnTwoComponentsRaceToOneRunAtATime)
{
    constexpr int kRuns = 200;
    std::atomic<int> inSteps = 0;
    std::atomic<bool> overlapped = false;
    client_.onStep = [&] {
        if (++inSteps > 1)
            overlapped = true;
        // Gives the other thread a chance to enter the step while the counter is still raised,
        // which makes an overlap more likely to be seen.
        std::this_thread::yield();
        --inSteps;
    };
    std::atomic<int> started = 0;
    RunningTasks elsewhere;
    const auto startAgainAndAgain = [&](RunningTasks& tasks) {
        // The check and the increment are separate, so both threads may pass at 199 and the total
        // may exceed kRuns. The notices are therefore compared with started.
        while (started < kRuns) {
            try {
                tasks.start(makeRun(client_, twoSteps), threads_.launcher());
                ++started;
            } catch (const OrtivelException&) {
            }
        }
    };
    {
        // The inner block joins both threads, so no start can follow the cancelAll calls below.
        const std::jthread racers[] = {std::jthread(startAgainAndAgain, std::ref(running_)),
                                       std::jthread(startAgainAndAgain, std::ref(elsewhere))};
    }
    running_.cancelAll();
    elsewhere.cancelAll();

    const std::string heard = client_.heard();
    int ends = 0;
    for (const std::string_view end : {"completed", "canceled"}) {
        for (std::size_t at = heard.find(end); at != std::string::npos; at = heard.find(end, at + 1))
            ++ends;
    }
    EXPECT_EQ(ends, started);
    EXPECT_FALSE(overlapped) << "two runs of the task reported steps at once";
}

TEST_F(Tasks, AQueuedTaskIsCancelledWithoutWaitingForAThreadAndTeardownEndsTheRest)
{
    // Opens once five tasks have reported their step. They then keep their threads until they are
    // cancelled, and the next task has to queue.
    std::latch poolIsFull(5);
    for (int i = 0; i < 5; ++i) {
        others_.emplace_back().onStep = [&] { poolIsFull.count_down(); };
        running_.start(makeRun(others_.back(), stepAndAwaitCancel), pool_.launcher());
    }
    poolIsFull.wait();
    running_.start(makeRun(client_, twoSteps), pool_.launcher());
    running_.cancel(client_);
    // The notice must already be there although no thread has taken the task up. Waiting for one
    // would hang, as the five are cancelled only below.
    EXPECT_EQ(client_.heard(), "canceled");

    running_.cancelAll();
    for (const Client& other : others_)
        EXPECT_EQ(other.heard(), "step, canceled");
    // After cancelAll the component accepts no more tasks.
    EXPECT_THROW(running_.startHere(makeRun(client_, twoSteps)), OrtivelException);
}

TEST_F(Tasks, ACancelFromInsideNeverWaitsForItself)
{
    // The place of "returned" tells when the notice was given: inside the cancel call, or after
    // the callback that made the call had returned.
    const std::pair<OwnCancel, const char*> cases[] = {{OwnCancel::ReportedAtOnce, "step, canceled, returned"},
                                                       {OwnCancel::ReportedAtEnd, "step, returned, canceled"}};
    for (const auto& [ownCancel, heard] : cases) {
        Client& client = others_.emplace_back();
        // Cancels once more from within the end notice, which must neither wait nor bring a second
        // notice.
        client.onEnd = [&] { running_.cancel(client); };
        client.onStep = [&] {
            EXPECT_TRUE(running_.isCalledFromTask());
            std::jthread([&] { EXPECT_FALSE(running_.isCalledFromTask()); }).join();
            running_.cancel(client);
            client.hear("returned");
        };
        running_.start(makeRun(client, twoSteps, ownCancel), launchHere);
        EXPECT_EQ(client.heard(), heard);
    }
}

TEST_F(Tasks, ANoticeGivenAtOnceSurvivesWorkThatEndsMeanwhile)
{
    const auto run = makeRun(client_, [](ScriptedRun&) {});
    // Finishes the run on another thread, and waits for that, while the cancel is still on its way
    // to giving the notice. The notice must come all the same, and only once.
    run->whenInterrupted = [](ScriptedRun& self) { std::jthread([&] { self.finish(); }).join(); };
    client_.onStep = [&] { running_.cancel(client_); };
    client_.onEnd = [&] { EXPECT_TRUE(running_.isCalledFromTask()) << "teardown must still find the run"; };
    running_.startHere(run);
    run->reportStep(nullptr);
    EXPECT_EQ(client_.heard(), "step, canceled");
}

TEST_F(Tasks, CallbacksMayCancelEachOtherInACircle)
{
    for (const int count : {2, 3, 5}) {
        std::deque<Client> circle(count);
        std::latch allInside(count);
        std::latch allEnded(count);
        TaskThreads threads;
        RunningTasks running;
        for (int i = 0; i < count; ++i) {
            circle[i].onEnd = [&] { allEnded.count_down(); };
            circle[i].onStep = [&, i] {
                // Holds each callback until the others are inside theirs. With three tasks, 0 then
                // cancels 1, 1 cancels 2 and 2 cancels 0, so if each cancel waited for its
                // target's callback, none would return.
                allInside.arrive_and_wait();
                running.cancel(circle[(i + 1) % count]);
            };
            running.start(makeRun(circle[i], stepAndAwaitCancel), threads.launcher());
        }
        // Safe to read afterwards, since hear adds the text before it runs onEnd.
        allEnded.wait();
        for (const Client& client : circle)
            EXPECT_EQ(client.heard(), "step, canceled");
    }
}

TEST_F(Tasks, ACallbackThatCancelsAnotherTaskWaitsForItsEnd)
{
    Client& other = others_.emplace_back();
    running_.start(makeRun(other, stepAndAwaitCancel), threads_.launcher());
    client_.onEnd = [&] {
        running_.cancel(other);
        // Only the ending is compared, because the cancel may come before or after the other task
        // has reported its step.
        EXPECT_TRUE(other.heard().ends_with("canceled"));
    };
    running_.startHere(makeRun(client_, twoSteps));
}

TEST_F(Tasks, ATaskStartedAgainInsideItsEndNoticeCanBeCancelledMeanwhile)
{
    Event restarted;
    Event secondEnded;
    std::atomic<int> notices = 0;
    client_.onEnd = [&] {
        // The notice of the second run frees the first one, which is still waiting below in its
        // own notice.
        if (++notices == 2)
            return secondEnded.set();
        running_.startHere(makeRun(client_, finishWhenInterrupted));
        restarted.set();
        secondEnded.wait();
    };
    running_.start(makeRun(client_, twoSteps), threads_.launcher());
    restarted.wait();
    // Must reach the second run while the notice of the first has not returned. If it went to the
    // first run instead, the second would never end and the test would hang.
    running_.cancel(client_);
    EXPECT_EQ(client_.heard(), "step, step, completed, canceled");
}

TEST_F(Tasks, StartEndAndCancelsRaceToOneNotice)
{
    constexpr int kRounds = 1000;
    // Creates the clients before the cancelling threads start to iterate over them.
    others_.resize(kRounds);
    std::barrier together(3);
    const auto cancelEach = [&] {
        for (Client& client : others_) {
            together.arrive_and_wait();
            running_.cancel(client);
        }
    };
    const std::jthread cancellers[] = {std::jthread(cancelEach), std::jthread(cancelEach)};

    std::vector<std::string> heardAtCancel;
    for (int round = 0; round < kRounds; ++round) {
        Client& client = others_[round];
        // The rounds mix the conditions by their number: round 15 cancels from its own step,
        // throws, runs on a separate thread and yields 15 times before the cancel below.
        if (round % 3 == 0)
            client.onStep = [&] { running_.cancel(client); };
        const auto run = makeRun(client, round % 5 == 0 ? throwing : twoSteps);
        // Releases both cancelling threads just before the start, so their cancels may come before
        // it, when they are ignored, during the work or after it.
        together.arrive_and_wait();
        running_.start(run, round % 2 == 0 ? pool_.launcher() : threads_.launcher());
        for (int i = 0; i < round % 16; ++i)
            std::this_thread::yield();
        running_.cancel(client);
        // Once cancel has returned, the end notice must have been given, so the text noted here
        // has to be final. The comparison after cancelAll shows whether anything was added later.
        heardAtCancel.push_back(client.heard());
    }

    running_.cancelAll();
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_THAT(heardAtCancel[round], AnyOf("canceled", "step, canceled", "step, step, canceled",
                                                "thrown, canceled", "step, step, completed", "thrown, completed"));
        EXPECT_EQ(others_[round].heard(), heardAtCancel[round]);
    }
}

} // namespace
} // namespace ortivel
