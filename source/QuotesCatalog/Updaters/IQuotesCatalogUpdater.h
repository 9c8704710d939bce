#pragma once

#include "Common/Tasks/RunningTasks.h"
#include "QuotesCatalog/Updaters/UpdateTasks.h"

namespace ortivel {

/// Runs the tasks that update a quotes catalog. Safe from any thread and any callback. Destroying it cancels its tasks
/// and waits for them.
class IQuotesCatalogUpdater
{
public:
    virtual ~IQuotesCatalogUpdater() = default;

    /// An empty price stream stands for the instrument's default one. The callback may be null.
    static Ref<IUpdateQuotesCatalogTask2> createTask(std::string instrument, std::string priceStream,
                                                     std::string timeframe, IUpdateQuotesCatalogCallback* callback)
    {
        return makeRef<UpdateQuotesCatalogTask>(std::move(instrument), std::move(priceStream), std::move(timeframe),
                                                callback);
    }

    /// Starts a task made by createTask(). `busy` serves only until this returns. Throws OrtivelException when the task
    /// was not started, and then no notice follows.
    virtual void update(Task& task, IOperationTimeoutController* busy) = 0;

    /// See TaskRun::cancel().
    void cancel(const Task& task) { getRunningTasks().cancel(task); }

    virtual RunningTasks& getRunningTasks() = 0;
};

} // namespace ortivel
