/*
 * Updates the quotes catalog for one task of the client as a chain of two asynchronous tasks.
 * update() wraps the client's task in a run, whose execute() either goes straight to the quotes
 * phase or first runs the instrument phase. The phase objects turn the notices of those inner
 * tasks into steps of the run: a success calls the next step, while a failure or a cancel ends the
 * run the same way. stage_ follows along and decides the wording and level of the log lines, not
 * the flow.
 */
#include "QuotesCatalog/Updaters/CatalogUpdater.h"

#include "Common/Tasks/OwnTask.h"

namespace ortivel {

/// One run of the client's task. Each phase is a task of its own, whose end notice takes this run on or ends it.
class CatalogUpdaterContext final : public TypedTaskRun<UpdateQuotesCatalogTask, IUpdateQuotesCatalogCallback>
{
public:
    CatalogUpdaterContext(CatalogUpdater& updater, UpdateQuotesCatalogTask& task,
                          IOperationTimeoutController* startBusy)
        : TypedTaskRun(task, updater.logger_, OwnCancel::ReportedAtEnd), quotesUpdater_(updater.quotesUpdater_),
          instrumentUpdater_(updater.instrumentUpdater_), startBusy_(startBusy),
          instrumentTask_(IInstrumentCatalogUpdater::createTask(&instrumentPhase_)),
          quotesTask_(IQuotesCatalogUpdater::createTask(task.getInstrument(), task.getPriceStream(),
                                                        task.getTimeframe(), &quotesPhase_))
    {}

private:
    /// Hears the end of one phase. It lives in the run, and a reference on it is one on the run.
    template <class CallbackT, class TaskT>
    class Phase final : public CallbackT
    {
    public:
        using Continuation = void (CatalogUpdaterContext::*)();

        Phase(CatalogUpdaterContext& run, Continuation next) : run_(run), next_(next) {}

        // Forwarded because a phase has no lifetime of its own: whoever holds it keeps the whole
        // run alive.
        int addRef() override { return run_.addRef(); }
        int release() override { return run_.release(); }
        void onTaskCompleted(TaskT*) override { (run_.*next_)(); }
        void onTaskFailed(TaskT*, IError* error) override { run_.fail(retain(error)); }
        void onTaskCanceled(TaskT*) override { run_.end(Outcome::Canceled); }

    private:
        CatalogUpdaterContext& run_;
        const Continuation next_;
    };

    /// How far the run has come, which the log line of its end notice shows.
    enum class Stage
    {
        Instruments,
        BetweenPhases,
        Quotes,
    };

    void execute() override
    {
        // With a fresh catalog the quotes phase starts inside execute(), where the caller's budget
        // still holds. Otherwise this returns with the instrument phase under way, and
        // onInstrumentsStored() goes on from its end notice.
        if (instrumentUpdater_.areInstrumentsUpdated(startBusy_, /*graceAfterUpdate=*/true))
            startQuotesPhase(startBusy_);
        else
            instrumentUpdater_.runAsPhase(*instrumentTask_, this);
    }

    void onInstrumentsStored()
    {
        // A cancel may come when the instrument phase has already succeeded, so it is looked for
        // once more before new work starts.
        if (isCanceled()) {
            stage_ = Stage::BetweenPhases;
            return end(Outcome::Canceled);
        }
        try {
            // The caller's budget may be gone by now, so this step makes its own.
            auto busy = makeBusyBudget();
            startQuotesPhase(&busy);
        } catch (...) {
            // startQuotesPhase() sets Quotes before it can throw, so the stage is put back to tell
            // that the quotes phase did not start.
            stage_ = Stage::BetweenPhases;
            fail(createErrorFromException());
        }
    }

    void startQuotesPhase(IOperationTimeoutController* busy)
    {
        // Set before update(), so that an end notice coming while that call still runs finds the
        // right stage.
        stage_ = Stage::Quotes;
        quotesUpdater_.update(*quotesTask_, busy, this);
    }

    void onQuotesStored() { end(Outcome::Completed); }

    void onInterrupt() override
    {
        // Both phases are interrupted without asking stage_, a plain field that the thread of a
        // notice may be changing.
        instrumentUpdater_.getRunningTasks().interrupt(*instrumentTask_);
        quotesUpdater_.getRunningTasks().interrupt(*quotesTask_);
    }

    void notifyCompleted() override
    {
        logger().write(LogLevel::Trace, "Called IUpdateQuotesCatalogCallback::onTaskCompleted (Instrument=%s, TF=%s)",
                       task().getInstrument(), task().getTimeframe());
        callback()->onTaskCompleted(&task());
    }

    void notifyCanceled() override
    {
        if (stage_ == Stage::Quotes) {
            logger().write(LogLevel::Trace,
                           "Called IUpdateQuotesCatalogCallback::onTaskCanceled (Instrument=%s, TF=%s)",
                           task().getInstrument(), task().getTimeframe());
        } else if (stage_ == Stage::BetweenPhases) {
            logger().write(LogLevel::Trace, "Called IUpdateQuotesCatalogCallback::onTaskCanceled task=%08X",
                           instrumentTask_.get());
        } else {
            logger().write(LogLevel::Trace, "Called IUpdateQuotesCatalogCallback::onTaskCanceled");
        }
        callback()->onTaskCanceled(&task());
    }

    void notifyFailed(IError& error) override
    {
        if (stage_ == Stage::Quotes) {
            logger().write(LogLevel::Trace,
                           "Called IUpdateQuotesCatalogCallback::onTaskFailed error=%s (Instrument=%s, TF=%s)",
                           error.getText(), task().getInstrument(), task().getTimeframe());
        } else {
            // A failure between the phases, when the quotes phase could not be started, is logged
            // at another level than one of the instrument phase.
            logger().write(stage_ == Stage::BetweenPhases ? LogLevel::Call : LogLevel::Trace,
                           "Called IUpdateQuotesCatalogCallback::onTaskFailed error=%s", error.getText());
        }
        callback()->onTaskFailed(&task(), &error);
    }

    BarQuotesCatalogUpdater& quotesUpdater_;
    IInstrumentCatalogUpdater& instrumentUpdater_;

    /// The caller's, and so only for execute().
    IOperationTimeoutController* const startBusy_;
    Stage stage_ = Stage::Instruments;

    Phase<IUpdateInstrumentsCallback, IUpdateInstrumentsTask> instrumentPhase_{
        *this, &CatalogUpdaterContext::onInstrumentsStored};
    Phase<IUpdateQuotesCatalogCallback, IUpdateQuotesCatalogTask> quotesPhase_{*this,
                                                                               &CatalogUpdaterContext::onQuotesStored};
    // The tasks are declared after the phases that serve as their callbacks. Members are built in
    // this order and destroyed in reverse, so the phases exist before the tasks take their
    // addresses and outlast the run's references on them.
    const Ref<IUpdateInstrumentsTask> instrumentTask_;
    const Ref<IUpdateQuotesCatalogTask2> quotesTask_;
};

void CatalogUpdater::update(Task& task, IOperationTimeoutController* busy)
{
    runningTasks_.startHere(makeRef<CatalogUpdaterContext>(*this, requireOwnTask<UpdateQuotesCatalogTask>(task), busy));
}

} // namespace ortivel
