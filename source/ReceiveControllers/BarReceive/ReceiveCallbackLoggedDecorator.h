#pragma once

#include "Common/Logging/LoggerDecorator.h"
#include "ReceiveControllers/BarReceive/ReceiveBarQuotesTask.h"
#include "ReceiveControllers/BarReceive/SyncQuotesLoaderWrapper.h"

namespace ortivel {

/// The client's callback as a bar task calls it: with the task filled in, and a log of what the client was told.
class ReceiveCallbackLoggedDecorator
{
public:
    /// Holds neither the task nor the callback. Without a callback, only onBar() may be called.
    ReceiveCallbackLoggedDecorator(ReceiveBarQuotesTask& task, IReceiveBarQuotesCallback* callback,
                                   LoggerDecorator& logger)
        : task_(task), callback_(callback), logger_(logger), tracesBars_(logger.isEnabled(LogLevel::Trace))
    {}

    void onBar(const Bar& bar) const;
    void onTaskCompleted(LastMinute lastMinute) const;
    void onTaskCanceled() const;
    void onTaskFailed(IError& error) const;

private:
    ReceiveBarQuotesTask& task_;
    IReceiveBarQuotesCallback* const callback_;
    LoggerDecorator& logger_;

    /// Asked once, since the question costs as much as delivering a bar.
    const bool tracesBars_;
};

} // namespace ortivel
