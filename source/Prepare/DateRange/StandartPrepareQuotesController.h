#pragma once

#include "Common/Tasks/TaskThreads.h"
#include "Prepare/BasePrepareQuotesTask.h"
#include "Prepare/PrepareServices.h"

#include <ortivel/QuotesPreparedStatus.h>

namespace ortivel {

class PrepareEnumerateController;

/// The download estimate where there is none: nothing to download, or a query that is no date range.
constexpr int kNoDownloadEstimate = -1;

/// Creates and runs date-range prepare tasks. Safe from any thread; failures are exceptions.
class StandartPrepareQuotesController
{
public:
    /// What a date range lacks.
    struct MissingSlices
    {
        QuotesPreparedStatus status = OutOfCatalogRange;
        ServerCatalogItemList slices;
        /// The bytes to download.
        int downloadEstimate = kNoDownloadEstimate;
    };

    StandartPrepareQuotesController(const PrepareServices& services, TaskPool& pool);
    ~StandartPrepareQuotesController();

    /// Chooses the task's slices now. The callback is required.
    Ref<StandartPrepareQuotesTask> createTask(BarQuery query, IPrepareQuotesCallback* callback);

    /// Compares catalog and storage under the cache's read lock, and marks the slices that are current as just used.
    MissingSlices collectSlices(BarQuery query);

    /// A task without slices completes before this returns. When it throws, no notice follows.
    void prepareQuotes(StandartPrepareQuotesTask& task);

    void cancelPrepareQuotes(const StandartPrepareQuotesTask& task);

    RunningTasks& getRunningTasks() { return tasks_; }

private:
    int appendLongPeriodSlices(const BarQuery& query, PrepareEnumerateController& slices);

    const PrepareServices& services_;
    TaskPool& pool_;
    RunningTasks tasks_;
};

} // namespace ortivel
