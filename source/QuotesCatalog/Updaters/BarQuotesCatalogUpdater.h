#pragma once

#include "Common/Http/ArchiveUrls.h"
#include "Common/Locking/IGlobalLock.h"
#include "QuotesCatalog/IInstrumentCatalog.h"
#include "QuotesCatalog/IServerQuotesCatalogModifier.h"
#include "QuotesCatalog/Parsers/XmlQutesCatalogParser.h"
#include "QuotesCatalog/Updaters/IQuotesCatalogUpdater.h"
#include "QuotesCatalog/Updaters/QuotesCatalogLoader.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// Downloads and stores the quotes catalog of a price stream that the stored instrument catalog knows. A task holds the
/// cache's read lock from its start until just before its end notice. One for ticks completes inside update().
class BarQuotesCatalogUpdater final : public IQuotesCatalogUpdater
{
public:
    BarQuotesCatalogUpdater(IServerQuotesCatalogModifier& modifier, IQuotesCatalogLoader& loader,
                            IInstrumentCatalog& instruments, const ISliceClassesProvider& sliceClasses,
                            std::string_view urlPrefix, RequestCachingMode cachingMode, IGlobalLock& lock,
                            LoggerDecorator& logger);

    void update(Task& task, IOperationTimeoutController* busy) override { update(task, busy, nullptr); }

    /// The same, as a phase of another run when `phaseOf` is not null; see CatalogDownloadRun.
    void update(Task& task, IOperationTimeoutController* busy, TaskRun* phaseOf);

    RunningTasks& getRunningTasks() override { return runningTasks_; }

private:
    class TaskContext;

    IServerQuotesCatalogModifier& modifier_;
    IQuotesCatalogLoader& loader_;
    IInstrumentCatalog& instruments_;
    const ISliceClassesProvider& sliceClasses_;
    ArchiveUrls urls_;
    IGlobalLock& lock_;
    LoggerDecorator& logger_;
    XmlQutesCatalogParser parser_;
    RunningTasks runningTasks_;
};

} // namespace ortivel
