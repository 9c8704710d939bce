#pragma once

#include "Common/Tasks/TaskThreads.h"
#include "ReceiveControllers/TickReceive/ReceiveTickQuotesTask.h"

namespace ortivel {

/// Creates tick tasks and runs each on a thread of its own. Safe from any thread; failures are OrtivelExceptions.
class ReceiveTickQuotesController
{
public:
    /// The loader may be null.
    ReceiveTickQuotesController(IQuotesLoader* loader, bool supportsTicks, LoggerDecorator& logger)
        : loader_(loader), supportsTicks_(supportsTicks), logger_(logger)
    {}

    /// The callback may be null.
    static Ref<IReceiveTickQuotesTask> createTask(LoadRange range, IReceiveTickQuotesCallback* callback);

    /// When it throws, no notice follows.
    void startTask(IReceiveTickQuotesTask& task);

    void cancelTask(const IReceiveTickQuotesTask& task) { tasks_.cancel(task); }

    RunningTasks& getRunningTasks() { return tasks_; }

private:
    IQuotesLoader* const loader_;
    const bool supportsTicks_;
    LoggerDecorator& logger_;
    TaskThreads threads_;
    RunningTasks tasks_;
};

} // namespace ortivel
