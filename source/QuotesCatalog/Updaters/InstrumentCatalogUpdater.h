#pragma once

#include "Common/Http/ArchiveUrls.h"
#include "Common/Tasks/RunningTasks.h"
#include "QuotesCatalog/IServerInstrumentCatalogModifier.h"
#include "QuotesCatalog/Parsers/XMLInstrumentCatalogParser.h"
#include "QuotesCatalog/Updaters/QuotesCatalogLoader.h"
#include "QuotesCatalog/Updaters/UpdateTasks.h"

namespace ortivel {

/// Runs the tasks that download and store the instrument catalog. Safe from any thread and any callback. Destroying it
/// cancels its tasks and waits for them.
class IInstrumentCatalogUpdater
{
public:
    virtual ~IInstrumentCatalogUpdater() = default;

    /// The callback may be null.
    static Ref<IUpdateInstrumentsTask> createTask(IUpdateInstrumentsCallback* callback)
    {
        return makeRef<InstrumentCatalogUpdaterTask>(callback);
    }

    /// Starts a task made by createTask(). Throws OrtivelException when it was not started, and then no notice follows.
    void run(Task& task) { runAsPhase(task, nullptr); }

    /// The same, as a phase of another run when `phaseOf` is not null; see CatalogDownloadRun.
    virtual void runAsPhase(Task& task, TaskRun* phaseOf) = 0;

    /// See TaskRun::cancel().
    void cancel(const Task& task) { getRunningTasks().cancel(task); }

    /// Whether the stored catalog is fresh; see isCatalogFresh().
    virtual bool areInstrumentsUpdated(IOperationTimeoutController* busy, bool graceAfterUpdate) = 0;

    virtual RunningTasks& getRunningTasks() = 0;
};

class InstrumentCatalogUpdater final : public IInstrumentCatalogUpdater
{
public:
    InstrumentCatalogUpdater(IServerInstrumentCatalogModifier& modifier, netcourier::IHttpLoaderSession& session,
                             std::string_view urlPrefix, RequestCachingMode cachingMode, LoggerDecorator& logger)
        : modifier_(modifier), loader_(session), urls_(urlPrefix, cachingMode), logger_(logger)
    {}

    void runAsPhase(Task& task, TaskRun* phaseOf) override;

    bool areInstrumentsUpdated(IOperationTimeoutController* busy, bool graceAfterUpdate) override
    {
        return modifier_.isInstrumentCatalogUpdated(busy, graceAfterUpdate);
    }

    RunningTasks& getRunningTasks() override { return runningTasks_; }

private:
    friend class InstrumentCatalogUpdaterContext;

    IServerInstrumentCatalogModifier& modifier_;
    QuotesCatalogLoader loader_;
    ArchiveUrls urls_;
    LoggerDecorator& logger_;
    XMLInstrumentCatalogParser parser_;
    RunningTasks runningTasks_;
};

} // namespace ortivel
