#pragma once

#include <ortivel/IError.h>
#include <ortivel/Task.h>

namespace ortivel {

class IRemoveQuotesCallback;

/// Deletes years of an instrument's minute bars (for a minute period) or hour bars (for any other) from the cache.
class ORTIVEL_API IRemoveQuotesTask : public Task
{
public:
    /// The instrument that the task was created for.
    virtual const char* getInstrument() = 0;

    /// The period that the task was created for.
    virtual const char* getTimeframe() = 0;

    /// The callback, which the caller releases; null when there is none.
    virtual IRemoveQuotesCallback* getCallback() = 0;

    /// Adds a year to delete. Ignored when it is listed already, and once the task has been executed.
    virtual void addYear(int year) = 0;

    /// The year at the index, in the order added; 0 outside the list.
    virtual int getYear(int index) = 0;

    /// The number of years listed.
    virtual int getYearCount() = 0;

    /// The number of steps to expect: one for each year.
    virtual int getSubTaskCount() = 0;
};

/// Hears the progress and the end of an IRemoveQuotesTask, on the task's own thread.
class ORTIVEL_API IRemoveQuotesCallback : public IAddRef
{
public:
    /// One step is over; `error` is null when it succeeded, and is lent for the call.
    virtual void onSubTaskCompleted(IRemoveQuotesTask* task, IError* error) = 0;

    /// End notice: the task has done what it could. It also follows steps that failed.
    virtual void onTaskCompleted(IRemoveQuotesTask* task) = 0;

    /// End notice: the task was cancelled.
    virtual void onTaskCanceled(IRemoveQuotesTask* task) = 0;
};

} // namespace ortivel
