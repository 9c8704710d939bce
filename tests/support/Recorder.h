/*
 * Collects what the library tells its callbacks, so that a test can wait for it and compare it.
 * The many callback methods come down to record(), which changes the Report under the mutex, wakes
 * the waiting threads and then runs the test's hook without the lock. Tests read copies of the
 * report through report(), waitUntil() or waitForEnd(). The reference count shares the mutex and
 * condition variable, and the destructor uses them to wait until it is back at zero.
 */
#pragma once

#include "support/Candle.h"
#include "support/Held.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace ortivel::test {

// The kinds of end notice. A task that completed may still have had failed steps.
enum class End
{
    Completed,
    Canceled,
    Failed,
};

/// All that the callbacks of a task were told.
struct Report
{
    // A list and not a single value, so that a second end notice shows up.
    std::vector<End> ends;
    /// Of failed steps, and of the task.
    std::vector<Failure> failures;
    /// Those that succeeded.
    int steps = 0;
    /// A tick has its two prices as the first two values.
    Candles candles;
    // Filled only by the completion of a bar task.
    double lastMinute = 0;
    double lastMinuteVolume = 0;
    // Counts a second end notice as well as late steps, bars and ticks.
    int callsAfterEnd = 0;

    /// Whether there was this end notice, no other, and nothing after it.
    bool endedAs(End end) const { return ends == std::vector{end} && callsAfterEnd == 0; }
    // Stricter than endedAs(): a failed step spoils it even if the task went on to complete.
    bool succeeded() const { return endedAs(End::Completed) && failures.empty(); }
};

inline std::ostream& operator<<(std::ostream& out, const Report& report)
{
    for (const End end : report.ends)
        out << (end == End::Completed ? "completed, " : end == End::Canceled ? "canceled, " : "failed, ");
    for (const Failure& failure : report.failures)
        out << failure << ", ";
    return out << report.steps << " steps, " << report.candles.size() << " candles, " << report.callsAfterEnd
               << " late calls";
}

/// A callback for any kind of task. It lives on the stack: its destructor waits for the library to let go of it, so
/// declare it before a bar task, which holds it too.
class Recorder final : public IUpdateInstrumentsCallback,
                       public IUpdateQuotesCatalogCallback,
                       public IPrepareQuotesCallback,
                       public IRemoveQuotesCallback,
                       public IReceiveBarQuotesCallback,
                       public IReceiveTickQuotesCallback
{
public:
    /// Run inside each step, bar or tick, and inside the end notice, after it is recorded. Set them before the start.
    std::function<void(Task*)> onProgress;
    std::function<void(Task*)> onEnd;

    Recorder() = default;

    ~Recorder() override
    {
        std::unique_lock lock(mutex_);
        // A reference that is not released makes this wait forever, so a leak shows as a hang.
        changed_.wait(lock, [this] { return references_ == 0; });
    }

    // Returns a copy, since callbacks may go on changing the original.
    Report report() const
    {
        const std::lock_guard lock(mutex_);
        return report_;
    }

    /// The report once `done` holds for it. A hang is left to the test's time limit.
    Report waitUntil(const std::function<bool(const Report&)>& done) const
    {
        std::unique_lock lock(mutex_);
        // `done` runs with the mutex held, so it must look only at the report it is given; calling
        // report() from it would deadlock.
        changed_.wait(lock, [&] { return done(report_); });
        return report_;
    }

    Report waitForEnd() const
    {
        // May return while onEnd is still running, because the notice is recorded before the hook
        // starts.
        return waitUntil([](const Report& report) { return !report.ends.empty(); });
    }

    int addRef() override { return count(+1); }
    int release() override { return count(-1); }

    void onTaskCompleted(IUpdateInstrumentsTask* task) override { end(task, End::Completed); }
    void onTaskCanceled(IUpdateInstrumentsTask* task) override { end(task, End::Canceled); }
    void onTaskFailed(IUpdateInstrumentsTask* task, IError* error) override { end(task, End::Failed, error); }

    void onTaskCompleted(IUpdateQuotesCatalogTask* task) override { end(task, End::Completed); }
    void onTaskCanceled(IUpdateQuotesCatalogTask* task) override { end(task, End::Canceled); }
    void onTaskFailed(IUpdateQuotesCatalogTask* task, IError* error) override { end(task, End::Failed, error); }

    void onSubTaskCompleted(IPrepareQuotesTask* task, IError* error) override { step(task, error); }
    void onTaskCompleted(IPrepareQuotesTask* task) override { end(task, End::Completed); }
    void onTaskCanceled(IPrepareQuotesTask* task) override { end(task, End::Canceled); }

    void onSubTaskCompleted(IRemoveQuotesTask* task, IError* error) override { step(task, error); }
    void onTaskCompleted(IRemoveQuotesTask* task) override { end(task, End::Completed); }
    void onTaskCanceled(IRemoveQuotesTask* task) override { end(task, End::Canceled); }

    void onBar(IReceiveBarQuotesTask* task, double date, double open1, double high1, double low1, double close1,
               double volume1, double open2, double high2, double low2, double close2, double volume2) override
    {
        const Candle candle{date, {open1, high1, low1, close1, volume1, open2, high2, low2, close2, volume2}};
        record(task, onProgress, [&] { report_.candles.push_back(candle); });
    }

    void onTaskCompleted(IReceiveBarQuotesTask* task, double lastMinute, double lastMinuteVolume) override
    {
        // Does not go through end(), because the last minute has to be stored under the same lock
        // as the end notice. Otherwise a thread in waitForEnd() could see the end without these
        // values.
        record(task, onEnd, [&] {
            report_.lastMinute = lastMinute;
            report_.lastMinuteVolume = lastMinuteVolume;
            report_.ends.push_back(End::Completed);
        });
    }

    void onTaskCanceled(IReceiveBarQuotesTask* task) override { end(task, End::Canceled); }
    void onTaskFailed(IReceiveBarQuotesTask* task, IError* error) override { end(task, End::Failed, error); }

    void onTick(IReceiveTickQuotesTask* task, double date, double price1, double price2) override
    {
        record(task, onProgress, [&] { report_.candles.push_back({date, {price1, price2}}); });
    }

    void onTaskCompleted(IReceiveTickQuotesTask* task) override { end(task, End::Completed); }
    void onTaskCanceled(IReceiveTickQuotesTask* task) override { end(task, End::Canceled); }
    void onTaskFailed(IReceiveTickQuotesTask* task, IError* error) override { end(task, End::Failed, error); }

private:
    // Returns the new count and deletes nothing at zero, as the object is on the stack. Notifying
    // under the lock is essential: once the count is 0 and the mutex is free, the destructor may
    // finish and take the condition variable with it. The waiter needs the mutex to check the
    // count, so it sees the value changed after the notification.
    int count(int change)
    {
        const std::lock_guard lock(mutex_);
        changed_.notify_all();
        return references_ += change;
    }

    template <class Change>
    void record(Task* task, const std::function<void(Task*)>& hook, Change change)
    {
        {
            const std::lock_guard lock(mutex_);
            // Checked before the change, so the first end notice does not count itself as late.
            report_.callsAfterEnd += report_.ends.empty() ? 0 : 1;
            change();
            changed_.notify_all();
        }
        // Outside the lock, so a hook may call report(), or act on the task in a way that brings
        // another callback on this thread.
        if (hook)
            hook(task);
    }

    void step(Task* task, IError* error)
    {
        // A step arrives with an error or with null; only the latter adds to `steps`.
        record(task, onProgress, [&] {
            if (error)
                report_.failures.push_back(Failure::of(*error));
            else
                ++report_.steps;
        });
    }

    void end(Task* task, End kind, IError* error = nullptr)
    {
        record(task, onEnd, [&] {
            // Completed and canceled tasks pass no error. For a failed one, the error and the end
            // are recorded together, so a waiter sees both.
            if (error)
                report_.failures.push_back(Failure::of(*error));
            report_.ends.push_back(kind);
        });
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Report report_;
    // Starts at 0, not 1: the test's own hold on the recorder is not counted, only references
    // taken through addRef().
    int references_ = 0;
};

} // namespace ortivel::test
