/*
 * Passes a bar task's events on to the client's callback, with the task put in as the first
 * argument, and logs them. A bar goes to the client first and is traced afterwards, while the
 * three endings are logged before the call, so their lines stand even if the callback throws.
 */
#include "ReceiveControllers/BarReceive/ReceiveCallbackLoggedDecorator.h"

namespace ortivel {

void ReceiveCallbackLoggedDecorator::onBar(const Bar& bar) const
{
    // Without a callback the bar is dropped and leaves no trace line either.
    if (!callback_)
        return;
    callback_->onBar(&task_, bar.date, bar.open1, bar.high1, bar.low1, bar.close1, bar.volume1, bar.open2, bar.high2,
                     bar.low2, bar.close2, bar.volume2);
    // The flag dates from construction, so a later change of log level has no effect here. Volumes
    // lose their fraction in the trace: 12.6 appears as 13.
    if (tracesBars_) {
        logger_.write(LogLevel::Trace, "%s;%.5f;%.5f;%.5f;%.5f;%.0f;%.5f;%.5f;%.5f;%.5f;%.0f", formatDateTime(bar.date),
                      bar.open1, bar.high1, bar.low1, bar.close1, bar.volume1, bar.open2, bar.high2, bar.low2,
                      bar.close2, bar.volume2);
    }
}

void ReceiveCallbackLoggedDecorator::onTaskCompleted(LastMinute lastMinute) const
{
    const BarQuery& query = task_.query();
    logger_.write(LogLevel::Trace, "Called IReceiveBarQuotesCallback::onTaskCompleted");
    logger_.write(
        LogLevel::Call,
        "IReceiveBarQuotesTask::onTaskCompleted() startDate=%.5f endDate=%.5f count=%d lastMinute=%.5f lastMinuteVolume=%.5f priceStream=%s timeframe=%s instrument=%s",
        query.startDate, query.endDate, query.count, lastMinute.date, lastMinute.volume, query.priceStream,
        query.timeframe, query.instrument);
    callback_->onTaskCompleted(&task_, lastMinute.date, lastMinute.volume);
}

void ReceiveCallbackLoggedDecorator::onTaskCanceled() const
{
    logger_.write(LogLevel::Trace, "Called IReceiveBarQuotesCallback::onTaskCanceled");
    logger_.write(LogLevel::Call, "IReceiveBarQuotesTask::onTaskCanceled()");
    callback_->onTaskCanceled(&task_);
}

void ReceiveCallbackLoggedDecorator::onTaskFailed(IError& error) const
{
    // Only the trace line carries the error's text; the call line below records just the event.
    logger_.write(LogLevel::Trace, "Called IReceiveBarQuotesCallback::onTaskFailed: %s", error.getText());
    logger_.write(LogLevel::Call, "IReceiveBarQuotesTask::onTaskFailed()");
    callback_->onTaskFailed(&task_, &error);
}

} // namespace ortivel
