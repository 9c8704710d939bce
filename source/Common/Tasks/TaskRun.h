#pragma once

#include "Common/Errors/Error.h"
#include "Common/Logging/LoggerDecorator.h"
#include "Common/Tasks/RunClaim.h"
#include "Common/Tasks/WinOperationThreadObserver.h"
#include "Common/Timeouts/OperationTimeoutController.h"
#include "Platform/Toolkit/IRunnable.h"

#include <ortivel/Task.h>

#include <atomic>

namespace ortivel {

class RunningTasks;

/// One execution of a task, from executeTask() to its one end notice. RunningTasks starts it.
///
/// This class settles every race between the start, the end and a cancel. A kind of task adds its work, which ends,
/// sooner or later and on any thread, with one call of end() or fail(). After that call the facade may be gone:
/// the caller touches nothing but the run itself.
class TaskRun : public TThreadSafeAddRefImpl<zqtool3::IRunnable>
{
public:
    /// Does the work on this thread, unless a cancel came first. Whatever it throws fails the task.
    void run() noexcept final;

    /// Asks the work to stop, without waiting.
    void interrupt() noexcept;

    /// Stops the work and returns after the end notice, unless the caller is itself holding that up; false then. A run
    /// that has not begun is reported on this thread.
    bool cancel();

    bool isCanceled() const { return cancellation_.isCancelled(); }

    /// Whether the end notice has been claimed; no other callback may begin after that, and the task may be started
    /// again.
    bool hasEnded() const { return ended_; }

    /// Marks a thread that is not the run's own, such as the HTTP layer's or the loader's, as working for it.
    [[nodiscard]] WinOperationThreadObserver::Scope enterCallback() const { return observer_.enterCallback(); }

protected:
    enum class Outcome
    {
        Completed,
        Canceled,
    };

    /// When a cancel from inside one of the task's own callbacks is reported.
    enum class OwnCancel
    {
        /// Inside that call. For tasks whose callbacks come one at a time and that look at hasEnded() before each.
        ReportedAtOnce,
        /// When the work has stopped.
        ReportedAtEnd,
    };

    /// Holds the task and its callback, which may be null, until the end notice has returned. `claim` is the task's.
    TaskRun(Task& task, RunClaim& claim, Ref<IAddRef> callback, LoggerDecorator& logger, OwnCancel ownCancel);

    /// The work, or its start.
    virtual void execute() = 0;

    /// Wakes whatever the work may be waiting for. Called once, on the cancelling thread, at any time from before
    /// execute() to after the end; isCanceled() is already true.
    virtual void onInterrupt() {}

    /// Gives back what the work holds, such as the cache lock. Called once when the work is over, before the end
    /// notice, so that the client finds the cache free.
    virtual void releaseResources() {}

    /// The end notices: exactly one of them is called, and only when there is a callback.
    virtual void notifyCompleted() = 0;
    virtual void notifyCanceled() = 0;
    virtual void notifyFailed(IError& error) = 0;

    /// Ends the task, giving the notice unless a cancel already has.
    void end(Outcome outcome) noexcept;

    /// Ends the task as failed; or as cancelled if it was, which is then the likely cause.
    virtual void fail(const ErrorPtr& error) noexcept;

    /// Runs client code or cleaning up whose failure has nobody to be reported to but the log.
    template <class Action>
    void shielded(Action&& action) noexcept
    {
        try {
            action();
        } catch (...) {
            logger_.write(LogLevel::Failure, "TaskRun this=%08X exception=%s", this,
                          createErrorFromException()->getText());
        }
    }

    /// A fresh budget for the database waits of one step, which a cancel cuts short.
    OperationTimeoutExternalCancelController makeBusyBudget()
    {
        return OperationTimeoutExternalCancelController(cancellation_);
    }

    const ICancelController& cancellation() const { return cancellation_; }
    const WinOperationThreadObserver& observer() const { return observer_; }
    LoggerDecorator& logger() const { return logger_; }

private:
    friend class RunningTasks;

    bool claimStart() { return !started_.exchange(true); }

    /// Like run(), but a failure is thrown to the caller in place of an end notice.
    void runHere();

    /// Ends the run without a notice; false when it has had one already.
    bool abandon() noexcept;

    /// Gives the end notice, unless that was claimed before; false then.
    template <class Notice>
    bool giveNotice(Notice&& notice) noexcept;

    template <class Notice>
    void conclude(Notice&& notice) noexcept;

    /// Counts off the work or the notice. They may finish in either order and on different threads, and the later one
    /// lets go of the task.
    void settle() noexcept;

    /// Only an identity: the task may be gone when the run has ended.
    const Task* const key_;
    Ref<Task> task_;
    /// Part of the task, and so only while task_ holds it.
    RunClaim& claim_;
    Ref<IAddRef> callback_;
    LoggerDecorator& logger_;
    const OwnCancel ownCancel_;
    RunningTasks* owner_ = nullptr;

    WinOperationThreadObserver observer_;
    CancelSQLiteRetriesController cancellation_;
    std::atomic<bool> started_{false};
    std::atomic<bool> interrupted_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> concluded_{false};
    std::atomic<int> unsettled_{2};
    Event finished_;
};

/// A run that knows the types of its task and its callback. Neither may be used after the end. TaskT is one of the
/// library's tasks, which carry their RunClaim.
template <class TaskT, class CallbackT>
class TypedTaskRun : public TaskRun
{
protected:
    TypedTaskRun(TaskT& task, LoggerDecorator& logger, OwnCancel ownCancel)
        : TypedTaskRun(task, adopt(task.getCallback()), logger, ownCancel)
    {}

    TypedTaskRun(TaskT& task, const Ref<CallbackT>& callback, LoggerDecorator& logger, OwnCancel ownCancel)
        : TaskRun(task, task, callback, logger, ownCancel), typedTask_(task), typedCallback_(callback.get())
    {}

    TaskT& task() const { return typedTask_; }

    /// Null for a task without one, though never inside an end notice.
    CallbackT* callback() const { return typedCallback_; }

private:
    TaskT& typedTask_;
    CallbackT* const typedCallback_;
};

} // namespace ortivel
