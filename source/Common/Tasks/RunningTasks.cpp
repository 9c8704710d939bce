#include "Common/Tasks/RunningTasks.h"

#include "Common/Errors/Messages.h"

#include <algorithm>
#include <iterator>

namespace ortivel {

void RunningTasks::start(const Ref<TaskRun>& run, const Launcher& launch)
{
    add(run);
    bool launched = false;
    run->shielded([&] { launched = launch(run.get()); });

    // A cancel that got in between has given the end notice, and the task then counts as started.
    if (!launched && run->claimStart() && run->abandon())
        throw OrtivelException(formatCannotStartTaskThread());
}

void RunningTasks::startHere(const Ref<TaskRun>& run)
{
    add(run);
    run->runHere();
}

void RunningTasks::cancel(const Task& task)
{
    for (const Ref<TaskRun>& run : find(&task))
        run->cancel();
}

void RunningTasks::interrupt(const Task& task)
{
    for (const Ref<TaskRun>& run : find(&task))
        run->interrupt();
}

void RunningTasks::close()
{
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    for (const Ref<TaskRun>& run : find(nullptr))
        run->interrupt();
}

bool RunningTasks::cancelAll()
{
    close();
    return std::ranges::all_of(find(nullptr), [](const Ref<TaskRun>& run) { return run->cancel(); });
}

bool RunningTasks::isCalledFromTask() const
{
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(runs_, [](const auto& run) { return run->observer_.isInCallbackOnCurrentThread(); });
}

void RunningTasks::add(const Ref<TaskRun>& run)
{
    std::unique_lock lock(mutex_);
    // The claim, not this list, tells whether the task runs: it may run on a component of another facade. A closed
    // list takes nothing, so it never holds up a start elsewhere.
    const bool isRunning = closed_ ? run->claim_.isHeld() : !run->claim_.take();
    if (isRunning || closed_) {
        // The text may come from the client's strings loader.
        lock.unlock();
        throw OrtivelException(isRunning ? formatTaskAlreadyStarted() : formatCannotStartTaskThread());
    }
    run->owner_ = this;
    runs_.push_back(run);
}

void RunningTasks::remove(const TaskRun& run)
{
    const std::lock_guard lock(mutex_);
    std::erase(runs_, &run);
}

std::vector<Ref<TaskRun>> RunningTasks::find(const Task* task) const
{
    std::vector<Ref<TaskRun>> found;
    const std::lock_guard lock(mutex_);
    std::copy_if(runs_.rbegin(), runs_.rend(), std::back_inserter(found),
                 [&](const auto& run) { return !task || run->key_ == task; });
    return found;
}

} // namespace ortivel
