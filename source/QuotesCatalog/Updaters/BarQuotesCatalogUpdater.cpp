/*
 * Runs the tasks that bring a bar quotes catalog up to date: resolve the price stream, download
 * the XML, parse it and store the slices. update() wraps each task in a TaskContext, whose base
 * class calls begin() at the start and store() once the text has arrived. The two may run on
 * different threads, and store() relies on the price stream that begin() resolved.
 */
#include "QuotesCatalog/Updaters/BarQuotesCatalogUpdater.h"

#include "Common/Calendar/Period.h"
#include "Common/Locking/GlobalLockGuard.h"
#include "Common/Tasks/OwnTask.h"
#include "QuotesCatalog/Parsers/CatalogBarItemParserCallback.h"
#include "QuotesCatalog/Updaters/CatalogDownloadRun.h"

namespace ortivel {

class BarQuotesCatalogUpdater::TaskContext final
    : public CatalogDownloadRun<UpdateQuotesCatalogTask, IUpdateQuotesCatalogCallback>
{
public:
    TaskContext(BarQuotesCatalogUpdater& updater, UpdateQuotesCatalogTask& task, IOperationTimeoutController* startBusy,
                TaskRun* phaseOf)
        : CatalogDownloadRun(task, phaseOf, updater.loader_, ErrorCode::NotOnServer, updater.logger_),
          updater_(updater), startBusy_(startBusy)
    {}

private:
    void begin() override
    {
        if (requirePeriod(task().getTimeframe()).isTicks())
            return end(Outcome::Completed);

        // The wait for the lock watches the cancellation, so a cancel cuts it short, and execute()
        // then ends the run as cancelled and not as failed.
        readLock_ = requireReadLock(updater_.lock_, &cancellation());
        const std::string instrument = task().getInstrument();
        priceStream_ = resolvePriceStream(updater_.instruments_, instrument, task().getPriceStream(), startBusy_);
        // Must come last, since the answer may arrive on another thread at once and store() needs
        // priceStream_ by then.
        download(updater_.urls_.make(makeFileName(instrument, priceStream_) + '/' + kCatalogFileName));
    }

    bool store(std::string_view text) override
    {
        // The items are gathered in memory first, so a text that makes parse() throw leaves the
        // stored catalog as it was.
        CatalogBarItemParserCallback catalog(updater_.sliceClasses_, task().getInstrument(), priceStream_);
        updater_.parser_.parse(text, catalog);
        // Only storing is inside this try. Its failures are rebuilt with the DatabaseBusy code,
        // while parse errors pass by and keep their own.
        try {
            // The update() call may have returned long ago, so the database wait gets a budget of
            // its own.
            auto busy = makeBusyBudget();
            updater_.modifier_.storeServerCatalog(catalog.getItems(), priceStream_, catalog.getExpiry(), &busy);
            return true;
        } catch (...) {
            throw OrtivelException(*createErrorFromException(ErrorCode::DatabaseBusy));
        }
    }

    // With the lock gone before the notice, work that the callback starts does not meet this
    // task's own read lock.
    void releaseResources() override { readLock_.unlock(); }
    void notifyCompleted() override { callback()->onTaskCompleted(&task()); }
    void notifyCanceled() override { callback()->onTaskCanceled(&task()); }
    void notifyFailed(IError& error) override { callback()->onTaskFailed(&task(), &error); }

    BarQuotesCatalogUpdater& updater_;

    /// The caller's, and so only for begin().
    IOperationTimeoutController* const startBusy_;
    GlobalLockGuard readLock_;
    std::string priceStream_;
};

BarQuotesCatalogUpdater::BarQuotesCatalogUpdater(IServerQuotesCatalogModifier& modifier, IQuotesCatalogLoader& loader,
                                                 IInstrumentCatalog& instruments,
                                                 const ISliceClassesProvider& sliceClasses, std::string_view urlPrefix,
                                                 RequestCachingMode cachingMode, IGlobalLock& lock,
                                                 LoggerDecorator& logger)
    : modifier_(modifier), loader_(loader), instruments_(instruments), sliceClasses_(sliceClasses),
      urls_(urlPrefix, cachingMode), lock_(lock), logger_(logger)
{
    logger_.write(LogLevel::Trace, "BarQuotesCatalogUpdater creating");
}

void BarQuotesCatalogUpdater::update(Task& task, IOperationTimeoutController* busy, TaskRun* phaseOf)
{
    // The start happens on the calling thread, which is why busy can be passed as a plain pointer.
    runningTasks_.startHere(makeRef<TaskContext>(*this, requireOwnTask<UpdateQuotesCatalogTask>(task), busy, phaseOf));
}

} // namespace ortivel
