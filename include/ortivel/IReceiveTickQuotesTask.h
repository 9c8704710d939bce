#pragma once

#include <ortivel/IError.h>
#include <ortivel/Task.h>

namespace ortivel {

class IReceiveTickQuotesCallback;

/// Relays ticks from the client's loader. Ticks are never cached.
class ORTIVEL_API IReceiveTickQuotesTask : public Task
{
public:
    /// The instrument that the task was created for.
    virtual const char* getInstrument() = 0;

    /// The start of the range; below 1e-9 when it is open.
    virtual double getStartDate() = 0;

    /// The end of the range; below 1e-9 when it is open.
    virtual double getEndDate() = 0;

    /// The number of ticks to ask the loader for.
    virtual int getCount() = 0;

    /// The callback, which the caller releases; null when there is none.
    virtual IReceiveTickQuotesCallback* getCallback() = 0;
};

/// Receives the ticks of an IReceiveTickQuotesTask on the loader's threads, and its end on the task's own.
class ORTIVEL_API IReceiveTickQuotesCallback : public IAddRef
{
public:
    /// One tick as the loader gave it, with a price of each set.
    virtual void onTick(IReceiveTickQuotesTask* task, double date, double price1, double price2) = 0;

    /// End notice: the loader has no more ticks.
    virtual void onTaskCompleted(IReceiveTickQuotesTask* task) = 0;

    /// End notice: the task was cancelled.
    virtual void onTaskCanceled(IReceiveTickQuotesTask* task) = 0;

    /// End notice: the task failed. The error is lent for the call.
    virtual void onTaskFailed(IReceiveTickQuotesTask* task, IError* error) = 0;
};

} // namespace ortivel
