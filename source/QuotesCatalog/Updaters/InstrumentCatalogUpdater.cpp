/*
 * Downloads the instrument catalog, parses it and puts it into storage, as a run of its own or as
 * a phase of another one. runAsPhase() starts the run, begin() names the file to fetch, and
 * store() takes the downloaded text; the notify methods log the end and pass it to the task's
 * callback.
 */
#include "QuotesCatalog/Updaters/InstrumentCatalogUpdater.h"

#include "Common/Tasks/OwnTask.h"
#include "QuotesCatalog/Parsers/InstrumentCatalogParserController.h"
#include "QuotesCatalog/Updaters/CatalogDownloadRun.h"

namespace ortivel {

class InstrumentCatalogUpdaterContext final
    : public CatalogDownloadRun<InstrumentCatalogUpdaterTask, IUpdateInstrumentsCallback>
{
public:
    /// A server without this catalog is no price archive, so its 404 is a failure like any other.
    InstrumentCatalogUpdaterContext(InstrumentCatalogUpdater& updater, InstrumentCatalogUpdaterTask& task,
                                    TaskRun* phaseOf)
        : CatalogDownloadRun(task, phaseOf, updater.loader_, ErrorCode::HttpFailure, updater.logger_), updater_(updater)
    {}

private:
    void begin() override { download(updater_.urls_.make(kCatalogFileName)); }

    bool store(std::string_view text) override
    {
        InstrumentCatalogParserController catalog(&cancellation());
        const bool isWhole = updater_.parser_.parse(text, catalog);
        // Looked at before isWhole, so that a parse stopped by an error fails with that error and
        // not as one merely left unfinished.
        if (catalog.getError())
            throw OrtivelException(*catalog.getError());
        // An unfinished parse leaves the stored catalog as it was, since a part of the price
        // streams must not replace it.
        if (!isWhole)
            return false;
        // Made after the parse, for the storing alone.
        auto busy = makeBusyBudget();
        updater_.modifier_.storeInstrumentCatalog(catalog.getPriceStreams(), catalog.getExpiry(), &busy);
        return true;
    }

    void notifyCompleted() override
    {
        logger().write(LogLevel::Trace, "Called IUpdateInstrumentsCallback::onTaskCompleted");
        callback()->onTaskCompleted(&task());
    }

    void notifyCanceled() override
    {
        logger().write(LogLevel::Trace, "Called IUpdateInstrumentsCallback::onTaskCanceled");
        callback()->onTaskCanceled(&task());
    }

    void notifyFailed(IError& error) override
    {
        logger().write(LogLevel::Trace, "Called IUpdateInstrumentsCallback::onTaskFailed: %s", error.getText());
        callback()->onTaskFailed(&task(), &error);
    }

    InstrumentCatalogUpdater& updater_;
};

void InstrumentCatalogUpdater::runAsPhase(Task& task, TaskRun* phaseOf)
{
    runningTasks_.startHere(
        makeRef<InstrumentCatalogUpdaterContext>(*this, requireOwnTask<InstrumentCatalogUpdaterTask>(task), phaseOf));
}

} // namespace ortivel
