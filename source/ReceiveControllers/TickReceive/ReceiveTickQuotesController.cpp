/*
 * Turns a range of ticks into a task, and a started task into a run that passes the loader's ticks
 * straight on to the client's callback. createTask() checks the range; startTask() checks that
 * ticks can be had at all, then hands a new run and a thread launcher to the running tasks. The
 * run waits inside the loader wrapper, which calls back into onTick() meanwhile, and the outcome
 * reaches the client through the notify methods.
 */
#include "ReceiveControllers/TickReceive/ReceiveTickQuotesController.h"

#include "Common/Calendar/Period.h"
#include "Common/Errors/Messages.h"
#include "Common/Tasks/OwnTask.h"
#include "ReceiveControllers/TickReceive/SyncTickQuotesLoaderWrapper.h"

namespace ortivel {

namespace {

/// The run of a tick task: it relays the loader's ticks as they come, without filtering or counting them.
class InternalTickReceiverContext final : public TypedTaskRun<ReceiveTickQuotesTask, IReceiveTickQuotesCallback>,
                                          private ITickQuotesReceiver
{
public:
    // The cast is made here because the receiver base is private: makeRef() could not convert the
    // run by itself.
    InternalTickReceiverContext(ReceiveTickQuotesTask& task, IQuotesLoader& loader, LoggerDecorator& logger)
        : TypedTaskRun(task, logger, OwnCancel::ReportedAtOnce),
          loader_(makeRef<SyncTickQuotesLoaderWrapper>(loader, kLoaderTimeout, observer(),
                                                       static_cast<ITickQuotesReceiver&>(*this)))
    {}

private:
    void execute() override
    {
        // An ending other than Completed is reported as canceled. So is a load that completed when
        // a cancel came in before this check.
        const bool completed = loader_->loadAndWait(task().range()) == LoaderExchange::Ending::Completed;
        end(completed && !isCanceled() ? Outcome::Completed : Outcome::Canceled);
    }

    void onInterrupt() override { loader_->cancel(); }

    void onTick(double date, double price1, double price2) override
    {
        // A tick that arrives after the cancel is dropped, as is one for a task without a
        // callback.
        if (callback() && !isCanceled())
            callback()->onTick(&task(), date, price1, price2);
    }

    void notifyCompleted() override
    {
        logger().write(LogLevel::Trace, "Called IReceiveTickQuotesCallback::onTaskCompleted");
        callback()->onTaskCompleted(&task());
    }

    void notifyCanceled() override
    {
        logger().write(LogLevel::Trace, "Called IReceiveTickQuotesCallback::onTaskCanceled");
        callback()->onTaskCanceled(&task());
    }

    void notifyFailed(IError& error) override { callback()->onTaskFailed(&task(), &error); }

    const Ref<SyncTickQuotesLoaderWrapper> loader_;
};

} // namespace

Ref<IReceiveTickQuotesTask> ReceiveTickQuotesController::createTask(LoadRange range,
                                                                    IReceiveTickQuotesCallback* callback)
{
    requireStartBeforeEnd(range.from, range.to);
    return makeRef<ReceiveTickQuotesTask>(std::move(range), callback);
}

void ReceiveTickQuotesController::startTask(IReceiveTickQuotesTask& task)
{
    // Both refusals happen on the caller's thread before a run exists, so they surface as
    // exceptions and not as onTaskFailed().
    if (!loader_)
        throw OrtivelException(formatTicksNeedQuotesLoader(), ErrorCode::LoaderFailure);
    if (!supportsTicks_)
        throw OrtivelException(formatLoaderTicksNotSupported(), ErrorCode::LoaderFailure);
    tasks_.start(makeRef<InternalTickReceiverContext>(requireOwnTask<ReceiveTickQuotesTask>(task), *loader_, logger_),
                 threads_.launcher());
}

} // namespace ortivel
