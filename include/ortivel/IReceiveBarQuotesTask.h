#pragma once

#include <ortivel/IError.h>
#include <ortivel/Task.h>

namespace ortivel {

class IReceiveBarQuotesCallback;

/// Delivers candles, newest first, from what has been prepared and from the client's loader. It downloads nothing.
class ORTIVEL_API IReceiveBarQuotesTask : public Task
{
public:
    /// The instrument that the task was created for.
    virtual const char* getInstrument() = 0;

    /// The period that the task was created for.
    virtual const char* getTimeframe() = 0;

    /// The start of the range; below 1e-9 when it is open.
    virtual double getStartDate() = 0;

    /// The end of the range; below 1e-9 when it is open.
    virtual double getEndDate() = 0;

    /// The most candles to deliver. Below 1 it means the whole range, or 300 when the range has no start.
    virtual int getCount() = 0;

    /// The callback, which the caller releases; null when there is none.
    virtual IReceiveBarQuotesCallback* getCallback() = 0;
};

/// The same task as the second-generation facade hands it out.
class ORTIVEL_API IReceiveBarQuotesTask2 : public IReceiveBarQuotesTask
{
public:
    /// The price stream; empty for the instrument's default one.
    virtual const char* getPriceStream() = 0;
};

/// Receives the candles of an IReceiveBarQuotesTask, one call at a time, on the library's or the loader's threads.
class ORTIVEL_API IReceiveBarQuotesCallback : public IAddRef
{
public:
    /// One candle: its start, then its two price sets. Dates strictly descend.
    virtual void onBar(IReceiveBarQuotesTask* task, double date, double open1, double high1, double low1, double close1,
                       double volume1, double open2, double high2, double low2, double close2, double volume2) = 0;

    /// End notice: every candle is delivered. The two values are the loader's, or 0 when it was not asked.
    virtual void onTaskCompleted(IReceiveBarQuotesTask* task, double lastMinute, double lastMinuteVolume) = 0;

    /// End notice: the task was cancelled.
    virtual void onTaskCanceled(IReceiveBarQuotesTask* task) = 0;

    /// End notice: the task failed, and the series is cut short. The error is lent for the call.
    virtual void onTaskFailed(IReceiveBarQuotesTask* task, IError* error) = 0;
};

} // namespace ortivel
