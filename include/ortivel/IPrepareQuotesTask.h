#pragma once

#include <ortivel/IError.h>
#include <ortivel/Task.h>

namespace ortivel {

class IPrepareQuotesCallback;

/// Downloads into the cache what a date range, or a number of candles, needs.
class ORTIVEL_API IPrepareQuotesTask : public Task
{
public:
    /// The number of steps to expect at most: the slices to download for a range, else the candles to count.
    virtual int getSubTaskCount() = 0;

    /// The instrument that the task was created for.
    virtual const char* getInstrument() = 0;

    /// The period that the task was created for.
    virtual const char* getTimeframe() = 0;

    /// The start of the range; below 1e-9 when it is open.
    virtual double getStartDate() = 0;

    /// The end of the range; below 1e-9 when it is open.
    virtual double getEndDate() = 0;

    /// The number of candles asked for; -1 for a date range.
    virtual int getMinCount() = 0;

    /// The callback, which the caller releases; null when there is none.
    virtual IPrepareQuotesCallback* getCallback() = 0;
};

/// The same task as the second-generation facade hands it out.
class ORTIVEL_API IPrepareQuotesTask2 : public IPrepareQuotesTask
{
public:
    /// The price stream; empty for the instrument's default one.
    virtual const char* getPriceStream() = 0;
};

/// Hears the progress and the end of an IPrepareQuotesTask. The steps of a date range come from several threads at
/// once, and a range with nothing to download completes inside executeTask().
class ORTIVEL_API IPrepareQuotesCallback : public IAddRef
{
public:
    /// One step is over; `error` is null when it succeeded, and is lent for the call.
    virtual void onSubTaskCompleted(IPrepareQuotesTask* task, IError* error) = 0;

    /// End notice: the task has done what it could. It also follows steps that failed.
    virtual void onTaskCompleted(IPrepareQuotesTask* task) = 0;

    /// End notice: the task was cancelled.
    virtual void onTaskCanceled(IPrepareQuotesTask* task) = 0;
};

} // namespace ortivel
