#pragma once

#include "Common/Tasks/TaskThreads.h"
#include "Prepare/BasePrepareQuotesTask.h"
#include "Prepare/PrepareServices.h"

#include <ortivel/QuotesPreparedStatus.h>

namespace ortivel {

/// Creates and runs minimum-count prepare tasks. Safe from any thread; failures are exceptions.
class MinCountPrepareController
{
public:
    MinCountPrepareController(const PrepareServices& services, TaskPool& pool);
    ~MinCountPrepareController();

    /// The callback may be null.
    Ref<MinCountPrepareTask> createTask(const BarQuery& query, IPrepareQuotesCallback* callback);

    /// Counts the candles in the cache, on this thread and under the cache's read lock.
    QuotesPreparedStatus areQuotesPrepared(const BarQuery& query, CandleModes modes);

    /// When it throws, no notice follows.
    void prepareQuotes(MinCountPrepareTask& task, CandleModes modes);

    void cancelPrepareQuotes(const MinCountPrepareTask& task);

    RunningTasks& getRunningTasks() { return tasks_; }

private:
    const PrepareServices& services_;
    TaskPool& pool_;
    RunningTasks tasks_;
};

/// The status as log lines name it.
const char* toText(QuotesPreparedStatus status);

} // namespace ortivel
