#pragma once

#include "Common/Locking/IGlobalLock.h"
#include "Common/Tasks/TaskThreads.h"
#include "QuotesCatalog/IInstrumentCatalog.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/FileLocationStrategies.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

class SliceQuotesFile;

/// The service over the history files of one cache folder, behind the views of IQuotesLocalStorageFacade.h, whose
/// contracts it keeps. It deals in bars and dates as they are stored. Safe from any thread.
class SliceQuotesLocalStorage
{
public:
    SliceQuotesLocalStorage(std::string_view dataPath, const ISliceClassesProvider& sliceClasses,
                            IInstrumentCatalog& instruments, LoggerDecorator& logger);

    /// Cancels the running removals and waits for them.
    ~SliceQuotesLocalStorage();

    /// Whether the slice is stored with bars. For a walk over slices a checker is cheaper.
    bool areQuotesAvailable(const SlicePtr& slice) const;

    std::unique_ptr<ISlicesAvailabilityChecker> createSlicesAvailabilityChecker() const;
    int addQuotes(const SliceBarQuotes& quotes);
    std::optional<double> getLastQuoteDate(const SlicePtr& slice) const;

    /// Never null.
    SliceBarQuotesPtr getQuotes(const SlicePtr& slice) const;

    /// It stops growing at the largest int.
    int getDataSize(ISlicesIterator& slices, const std::string& timeframe) const;

    static Ref<IRemoveQuotesTask> createRemoveQuotesTask(const std::string& instrument, const std::string& timeframe,
                                                         IRemoveQuotesCallback* callback);
    void executeRemoveQuotes(IRemoveQuotesTask& task, std::unique_ptr<IPreDeleteSlicesOperation> operation,
                             IGlobalLock& lock);
    void cancelRemoveQuotes(IRemoveQuotesTask& task) { removals_.cancel(task); }

    RunningTasks& getRunningTasks() { return removals_; }

private:
    SliceQuotesFile openForReading(const SlicePtr& slice) const;

    const std::string dataPath_;
    const ISliceClassesProvider& sliceClasses_;
    IInstrumentCatalog& instruments_;
    LoggerDecorator& logger_;
    const FileLocationStrategies strategies_;
    TaskThreads threads_;
    RunningTasks removals_;
};

} // namespace ortivel
