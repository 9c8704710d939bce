/*
 * Builds the client's tasks and later starts or cancels them. Each create method runs its checks
 * and the component's own creation inside publicCreate, so a failure comes back as null with an
 * IError. executeTask and cancelTask hold references on the facade and the task, then call
 * startTask or stopTask inside publicCall. Those two share dispatch, which turns the untyped task
 * into its interface, logs it and calls the matching handler on a component. A new task type
 * therefore needs a case in dispatch and a handler in both.
 */
#include "Facade/Ortivel2.h"

#include "Common/Errors/Messages.h"
#include "Common/Tasks/OwnTask.h"
#include "Common/Tasks/RunClaim.h"
#include "Facade/TaskLog.h"
#include "Lifetime/PreDeleteSlicesOperation.h"

namespace ortivel {

namespace {

// Merges several lambdas into one callable, and overload resolution on the task's interface picks
// the one that runs. Without the using-declaration, the operator() names of the different bases
// would be ambiguous.
template <class... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

// Lets Overloaded{...} deduce its bases from lambdas, whose types cannot be written out.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

/// Logs the task and passes it to the handler of its interface. What getType() says is checked, not trusted.
template <class Handler>
void dispatch(Task& task, const TaskLog& log, const Handler& handler)
{
    // The log line comes first, so a task that the handler then refuses still leaves its trace.
    // The lambda is instantiated for the interface in each case below, so a handler set that lacks
    // one of them does not compile.
    const auto handle = [&](auto& typed) {
        log.write(typed);
        handler(typed);
    };
    switch (task.getType()) {
    case TaskType::UpdateInstruments:
        return handle(requireOwnTask<IUpdateInstrumentsTask>(task));
    case TaskType::UpdateQuotesCatalog:
        return handle(requireOwnTask<IUpdateQuotesCatalogTask2>(task));
    case TaskType::PrepareQuotes:
        return handle(requireOwnTask<IPrepareQuotesTask2>(task));
    case TaskType::ReceiveBarQuotes:
        return handle(requireOwnTask<IReceiveBarQuotesTask2>(task));
    case TaskType::RemoveQuotes:
        return handle(requireOwnTask<IRemoveQuotesTask>(task));
    case TaskType::ReceiveTickQuotes:
        return handle(requireOwnTask<IReceiveTickQuotesTask>(task));
    // An unknown type throws before handle is reached, so no task line is logged for it.
    default:
        throwUnexpectedTask();
    }
}

/// Each component refuses a task that runs anywhere, but may first refuse it for a reason of its own facade, such as
/// having no loader. A task that runs on another facade is told that it runs.
void requireNotRunning(Task& task)
{
    // A task without a RunClaim passes. The answer holds only for this moment, so it chooses the
    // message and does not replace the component's own refusal.
    const RunClaim* const claim = castTask<RunClaim>(task);
    if (claim && claim->isHeld())
        throw OrtivelException(formatTaskAlreadyStarted());
}

} // namespace

IUpdateInstrumentsTask* Ortivel2::createUpdateInstrumentsTask(IUpdateInstrumentsCallback* callback, IError** error)
{
    logger_.write(LogLevel::Trace, "Ortivel2::createUpdateInstrumentsTask");
    // A null callback is reported through `error` alone, because the refusal line is noLine; other
    // exceptions are also logged.
    return publicCreate(error, noLine, line("Ortivel2::createUpdateInstrumentsTask exception=%s"), [&] {
        if (!callback)
            throw Refusal(formatNullOrEmptyParameter());
        return components_->instrumentUpdater.createTask(callback);
    });
}

IUpdateQuotesCatalogTask2* Ortivel2::createUpdateQuotesCatalogTask(const char* instrument, const char* priceStream,
                                                                   const char* timeframe,
                                                                   IUpdateQuotesCatalogCallback* callback,
                                                                   IError** error)
{
    logger_.write(LogLevel::Trace, "Ortivel2::createUpdateQuotesCatalogTask");
    // The checks run inside the lambda because publicCreate is noexcept and catches only what its
    // body throws. A null price stream is accepted as empty, while a null or empty instrument or
    // timeframe is refused.
    const auto create = [&] {
        return components_->catalogUpdater.createTask(requireText(instrument), optionalText(priceStream),
                                                      requireText(timeframe), callback);
    };
    return publicCreate(error, line("Ortivel2::createUpdateQuotesCatalogTask() error=%s"),
                        line("Ortivel2::createUpdateQuotesCatalogTask exception=%s"), create);
}

IPrepareQuotesTask2* Ortivel2::createPrepareQuotesTask(const char* instrument, const char* priceStream,
                                                       double startDate, double endDate, int minCount,
                                                       const char* timeframe, IPrepareQuotesCallback* callback,
                                                       IError** error)
{
    logger_.write(LogLevel::Trace, "Ortivel2::createPrepareQuotesTask");
    const auto create = [&] {
        return components_->prepare.createTask(
            requireQuery(instrument, priceStream, startDate, endDate, minCount, timeframe), callback);
    };
    return publicCreate(error, line("Ortivel2::createPrepareQuotesTask() error=%s"),
                        line("Ortivel2::createPrepareQuotesTask exception=%s"), create);
}

IReceiveBarQuotesTask2* Ortivel2::createReceiveBarQuotesTask(const char* instrument, const char* priceStream,
                                                             double startDate, double endDate, int count,
                                                             const char* timeframe, IReceiveBarQuotesCallback* callback,
                                                             IError** error)
{
    // publicCall writes `error` only on failure, so without this a value left from an earlier call
    // would survive a success.
    clearError(error);
    logger_.write(LogLevel::Trace, "Ortivel2::createReceiveBarQuotesTask");
    const auto create = [&] {
        return ReceiveBarQuotesController::createTask(
            requireQuery(instrument, priceStream, startDate, endDate, count, timeframe), callback);
    };
    return publicCreate(error, line("Ortivel2::createReceiveBarQuotesTask(): Incorrect instrument or timeframe - %s"),
                        line("Ortivel2::createReceiveBarQuotesTask exception=%s"), create);
}

IReceiveTickQuotesTask* Ortivel2::createReceiveTickQuotesTask(const char* instrument, double startDate, double endDate,
                                                              int count, IReceiveTickQuotesCallback* callback,
                                                              IError** error)
{
    clearError(error);
    logger_.write(LogLevel::Trace, "Ortivel2::createReceiveTickQuotesTask");
    const auto create = [&] {
        // Braces evaluate from left to right, so the first bad argument decides the error: an
        // empty instrument with a NaN startDate reports the empty parameter, not the date. The
        // count is passed on unchecked here.
        return ReceiveTickQuotesController::createTask(
            {requireText(instrument), requireDate(startDate), requireDate(endDate), count}, callback);
    };
    return publicCreate(error, line("Ortivel2::createReceiveTickQuotesTask() error=%s"),
                        line("Ortivel2::createReceiveTickQuotesTask exception=%s"), create);
}

IRemoveQuotesTask* Ortivel2::createRemoveQuotesTask(const char* instrument, const char* timeframe,
                                                    IRemoveQuotesCallback* callback, IError** error)
{
    logger_.write(LogLevel::Trace, "Ortivel2::createRemoveQuotesTask");
    const auto create = [&] {
        return components_->storage.getQuotesLocalStorageModifier().createRemoveQuotesTask(
            requireText(instrument), requireText(timeframe), callback);
    };
    return publicCreate(error, line("Ortivel2::createRemoveQuotesTask() error=%s"),
                        line("Ortivel2::createRemoveQuotesTask exception=%s"), create);
}

bool Ortivel2::executeTask(Task* task, IError** error)
{
    // Keeps the facade, and with it logger_ and components_, until the return, even if the client
    // drops its last reference from a callback during the call.
    const Ref<Ortivel2> self = keepAlive();
    const auto execute = [&] {
        if (!task)
            throw Refusal(formatTaskIsNull());
        // The temporary reference lives until startTask returns, so the task cannot vanish in the
        // middle of the start.
        startTask(*retain(task));
        return true;
    };
    // The result is true when nothing was thrown. A null task is a Refusal and takes the first
    // line; a task that already runs throws a plain OrtivelException and takes the second.
    return publicCall(error, line("Ortivel2::executeTask() error=%s"),
                      line("Ortivel2::executeTask() this=%08X error=%s", this), execute)
        .has_value();
}

void Ortivel2::cancelTask(Task* task)
{
    if (!task)
        return;
    const Ref<Ortivel2> self = keepAlive();
    // There is no IError to fill, so an exception ends in the log and a Refusal is dropped
    // silently.
    publicCall(nullptr, noLine, line("Ortivel2::cancelTask: %s"), [&] {
        stopTask(*retain(task));
        // publicCall wraps the body's result in std::optional, which cannot hold void.
        return true;
    });
}

void Ortivel2::startTask(Task& task)
{
    Components& c = *components_;
    const auto updateCatalog = [&](IUpdateQuotesCatalogTask& update) {
        // Lives on the stack for one update and is passed by pointer, so it is valid only until
        // update returns.
        OperationTimeoutController busy;
        c.catalogUpdater.update(update, &busy);
    };
    const auto remove = [&](IRemoveQuotesTask& removal) {
        // Each removal gets a fresh operation and hands over its ownership.
        c.storage.getQuotesLocalStorageModifier().executeRemoveQuotes(
            removal,
            std::make_unique<PreDeleteSlicesOperation>(c.catalog->getLocalQuotesCatalogModifier(), *c.lifetime));
    };
    // The handlers take the base interfaces, so a task that dispatch passes as IPrepareQuotesTask2
    // converts to IPrepareQuotesTask.
    const Overloaded start{
        [&](IUpdateInstrumentsTask& update) { c.instrumentUpdater.run(update); },
        updateCatalog,
        [&](IPrepareQuotesTask& prepare) { c.prepare.prepareQuotes(prepare, getCandleModes()); },
        [&](IReceiveBarQuotesTask& bars) {
            // The modes are read at the start, so a change made after the task was created still
            // counts.
            c.bars.startTask(bars, {getCandleModes(), externalLoaderReceiveMode_});
        },
        remove,
        [&](IReceiveTickQuotesTask& ticks) { c.ticks.startTask(ticks); },
    };
    dispatch(task, TaskLog(logger_, this, TaskLog::Action::Execute), [&](auto& typed) {
        // Must come before start, so that a running task gets this answer ahead of a component's
        // own reason.
        requireNotRunning(typed);
        start(typed);
    });
}

void Ortivel2::stopTask(Task& task)
{
    Components& c = *components_;
    // Nothing here checks whether the task runs; a cancel for an idle task goes to the component
    // like any other.
    dispatch(
        task, TaskLog(logger_, this, TaskLog::Action::Cancel),
        Overloaded{
            [&](IUpdateInstrumentsTask& update) { c.instrumentUpdater.cancel(update); },
            [&](IUpdateQuotesCatalogTask& update) { c.catalogUpdater.cancel(update); },
            [&](IPrepareQuotesTask& prepare) { c.prepare.cancelPrepareQuotes(prepare); },
            [&](IReceiveBarQuotesTask& bars) { c.bars.cancelTask(bars); },
            [&](IRemoveQuotesTask& removal) { c.storage.getQuotesLocalStorageModifier().cancelRemoveQuotes(removal); },
            [&](IReceiveTickQuotesTask& ticks) { c.ticks.cancelTask(ticks); },
        });
}

} // namespace ortivel
