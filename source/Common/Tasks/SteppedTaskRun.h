#pragma once

#include "Common/Tasks/TaskRun.h"

namespace ortivel {

/// The run of a task that reports steps and has no failure notice: a failure is one more step, and completion follows.
template <class TaskT, class CallbackT>
class SteppedTaskRun : public TypedTaskRun<TaskT, CallbackT>
{
protected:
    /// Log lines call the callback by `callbackName`.
    SteppedTaskRun(TaskT& task, const char* callbackName, LoggerDecorator& logger, TaskRun::OwnCancel ownCancel)
        : TypedTaskRun<TaskT, CallbackT>(task, logger, ownCancel), callbackName_(callbackName)
    {}

    /// Reports one step; a null error means that it succeeded. The task must not end on another thread meanwhile.
    void reportStep(IError* error) noexcept
    {
        if (this->hasEnded() || !this->callback())
            return;
        const auto inside = this->enterCallback();
        this->shielded([&] { this->callback()->onSubTaskCompleted(&this->task(), error); });
    }

    /// Ends the task as cancelled if it was, else as completed.
    void finish() noexcept { this->end(this->isCanceled() ? TaskRun::Outcome::Canceled : TaskRun::Outcome::Completed); }

    void fail(const ErrorPtr& error) noexcept override
    {
        if (!this->isCanceled())
            reportStep(error.get());
        finish();
    }

    void notifyCompleted() override
    {
        this->logger().write(LogLevel::Trace, "Called %s::onTaskCompleted", callbackName_);
        this->callback()->onTaskCompleted(&this->task());
    }

private:
    void notifyCanceled() final
    {
        this->logger().write(LogLevel::Trace, "Called %s::onTaskCanceled", callbackName_);
        this->callback()->onTaskCanceled(&this->task());
    }

    void notifyFailed(IError& /*error*/) final { notifyCompleted(); }

    const char* const callbackName_;
};

} // namespace ortivel
