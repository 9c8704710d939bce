#pragma once

#include "Common/Locking/GlobalLockGuard.h"
#include "Common/Tasks/SteppedTaskRun.h"
#include "QuotesCatalog/IInstrumentCatalog.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/ISliceFileLocationStrategy.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"
#include "SliceQuotesLocalStorage/Removal/RemoveQuotesTask.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// One run of a remove task. Under the cache's write lock it deletes the history files of each year in every price
/// stream, and reports one step for each year. The first failure ends it.
class QuotesRemoveContext final : public SteppedTaskRun<RemoveQuotesTask, IRemoveQuotesCallback>
{
public:
    /// What the run works on. All of it outlives the run's end.
    struct Cache
    {
        /// Ends in a separator.
        const std::string& dataPath;
        IGlobalLock& lock;
        IInstrumentCatalog& instruments;

        /// Both are those of the task's base timeframe.
        const ISliceClass& sliceClass;
        const ISliceFileLocationStrategy& strategy;
    };

    QuotesRemoveContext(RemoveQuotesTask& task, const Cache& cache,
                        std::unique_ptr<IPreDeleteSlicesOperation> preDelete, LoggerDecorator& logger);

private:
    void execute() override;
    void releaseResources() override;
    void fail(const ErrorPtr& error) noexcept override;
    void notifyCompleted() override;

    /// False when a cancel cut it short.
    bool removeYears();
    void removeYear(int year, const std::string& priceStream, IOperationTimeoutController& busy);

    const Cache cache_;
    std::unique_ptr<IPreDeleteSlicesOperation> preDelete_;
    GlobalLockGuard writeLock_;
    ErrorPtr failure_;
};

} // namespace ortivel
