#pragma once

#include "Common/Tasks/TaskRun.h"

#include <functional>
#include <mutex>
#include <vector>

namespace ortivel {

/// The runs of one component, each from its start until its end notice has returned. Safe from any thread.
///
/// Destroying it cancels them and waits, so declare it after everything that they use.
class RunningTasks
{
public:
    /// Hands a run to another thread; false when there is none to be had.
    using Launcher = std::function<bool(zqtool3::IRunnable*)>;

    RunningTasks() = default;
    ~RunningTasks() { cancelAll(); }

    /// Starts the run through the launcher. Throws OrtivelException, and no notice follows, when its task is already
    /// running, here or on any other component, when the launcher refuses, and after close().
    void start(const Ref<TaskRun>& run, const Launcher& launch);

    /// The same, beginning the work on this thread. What that throws is thrown from here, and no notice follows.
    void startHere(const Ref<TaskRun>& run);

    /// See TaskRun::cancel(). A task that is not running is ignored.
    void cancel(const Task& task);

    /// See TaskRun::interrupt().
    void interrupt(const Task& task);

    /// Refuses new runs from now on, and interrupts the present ones.
    void close();

    /// Closes, and returns when every run has ended; or false, when one of them cannot end while this thread waits.
    bool cancelAll();

    /// Whether the current thread is working for one of the runs, and so cannot wait for them.
    bool isCalledFromTask() const;

private:
    friend class TaskRun;

    void add(const Ref<TaskRun>& run);
    void remove(const TaskRun& run);

    /// The runs of a task, or all for null. A task has two when it is started again during its end notice. The newest
    /// comes first, so that it is stopped before anyone waits for that notice.
    std::vector<Ref<TaskRun>> find(const Task* task) const;

    mutable std::mutex mutex_;
    std::vector<Ref<TaskRun>> runs_;
    bool closed_ = false;
};

} // namespace ortivel
