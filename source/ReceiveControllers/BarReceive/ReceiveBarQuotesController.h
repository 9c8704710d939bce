#pragma once

#include "Common/Tasks/TaskThreads.h"
#include "ReceiveControllers/BarReceive/ReceiveBarQuotesTask.h"
#include "ReceiveControllers/BarReceive/ReceiveServices.h"

namespace ortivel {

/// Creates bar tasks and runs them on a pool of its own. Safe from any thread; failures are OrtivelExceptions.
class ReceiveBarQuotesController
{
public:
    explicit ReceiveBarQuotesController(const ReceiveServices& services) : services_(services) {}

    /// The callback may be null.
    static Ref<IReceiveBarQuotesTask2> createTask(BarQuery query, IReceiveBarQuotesCallback* callback);

    /// When it throws, no notice follows.
    void startTask(IReceiveBarQuotesTask& task, ReceiveModes modes);

    void cancelTask(const IReceiveBarQuotesTask& task) { tasks_.cancel(task); }

    RunningTasks& getRunningTasks() { return tasks_; }

private:
    const ReceiveServices services_;
    TaskPool pool_;
    RunningTasks tasks_;
};

} // namespace ortivel
