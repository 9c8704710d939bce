/*
 * Carries a run from its start to its single end notice, whichever thread gets there first. Atomic
 * flags let one caller each claim the start, the notice and the conclusion. The notice and the
 * work are settled separately, because a cancel from inside a callback may report the end while
 * the work is still unwinding.
 */
#include "Common/Tasks/TaskRun.h"

#include "Common/Tasks/RunningTasks.h"

namespace ortivel {

TaskRun::TaskRun(Task& task, RunClaim& claim, Ref<IAddRef> callback, LoggerDecorator& logger, OwnCancel ownCancel)
    : key_(&task), task_(retain(&task)), claim_(claim), callback_(std::move(callback)), logger_(logger),
      ownCancel_(ownCancel)
{}

void TaskRun::settle() noexcept
{
    // The count starts at 2. An early notice from cancel() makes it 1, and conclude() makes it 0
    // when the work ends.
    if (--unsettled_ > 0)
        return;
    {
        // Whoever waits for the end may destroy the callback next.
        const auto inside = enterCallback();
        callback_.reset();
        task_.reset();
    }
    // The waiter may destroy the owner once the event is set, so removal comes first.
    owner_->remove(*this);
    finished_.set();
}

template <class Notice>
bool TaskRun::giveNotice(Notice&& notice) noexcept
{
    if (ended_.exchange(true))
        return false;
    // As the component would, every other accepts the task again from here on, also inside this notice.
    claim_.giveBack();
    if (callback_)
        shielded(notice);
    settle();
    return true;
}

template <class Notice>
void TaskRun::conclude(Notice&& notice) noexcept
{
    if (concluded_.exchange(true))
        return;
    // Removal from the owner's list may drop the last other reference while this function still
    // runs.
    const auto self = retain(this);
    {
        const auto inside = enterCallback();
        shielded([this] { releaseResources(); });
        giveNotice(notice);
    }
    settle();
}

bool TaskRun::abandon() noexcept
{
    // The empty notice claims the end silently, so end() then only releases resources and settles
    // the work's half.
    const bool unreported = giveNotice([] {});
    end(Outcome::Canceled);
    return unreported;
}

void TaskRun::run() noexcept
{
    if (!claimStart())
        return;
    const auto inside = enterCallback();
    try {
        if (isCanceled())
            end(Outcome::Canceled);
        else
            execute();
    } catch (...) {
        fail(createErrorFromException());
    }
}

void TaskRun::runHere()
{
    if (!claimStart())
        return;
    const auto inside = enterCallback();
    try {
        execute();
    } catch (...) {
        if (abandon())
            throw;
    }
}

void TaskRun::interrupt() noexcept
{
    cancellation_.cancel();
    if (!interrupted_.exchange(true))
        shielded([this] { onInterrupt(); });
}

bool TaskRun::cancel()
{
    if (ownCancel_ == OwnCancel::ReportedAtOnce && observer_.isInCallbackOnCurrentThread()) {
        // The notice is claimed first: what the interrupt wakes must not get to report anything.
        giveNotice([this] {
            interrupt();
            notifyCanceled();
        });
    }
    interrupt();
    // If the work has not begun, this thread takes the start and ends the run; a later run()
    // returns at once.
    if (claimStart())
        end(Outcome::Canceled);
    return observer_.waitUnlessDeadlocked(finished_);
}

void TaskRun::end(Outcome outcome) noexcept
{
    conclude([&] { outcome == Outcome::Completed ? notifyCompleted() : notifyCanceled(); });
}

void TaskRun::fail(const ErrorPtr& error) noexcept
{
    conclude([&] { isCanceled() ? notifyCanceled() : notifyFailed(*error); });
}

} // namespace ortivel
