#pragma once

#include <ortivel/IError.h>
#include <ortivel/Task.h>

namespace ortivel {

class IUpdateQuotesCatalogCallback;

/// Downloads the list of slices that the archive has for an instrument, after the list of instruments if that is stale.
class ORTIVEL_API IUpdateQuotesCatalogTask : public Task
{
public:
    /// The instrument that the task was created for.
    virtual const char* getInstrument() = 0;

    /// The period that the task was created for.
    virtual const char* getTimeframe() = 0;

    /// The callback, which the caller releases; null when there is none.
    virtual IUpdateQuotesCatalogCallback* getCallback() = 0;
};

/// The same task as the second-generation facade hands it out.
class ORTIVEL_API IUpdateQuotesCatalogTask2 : public IUpdateQuotesCatalogTask
{
public:
    /// The price stream; empty for the instrument's default one.
    virtual const char* getPriceStream() = 0;
};

/// Hears the end of an IUpdateQuotesCatalogTask, on one of the library's HTTP threads. Ticks have no catalog, so a task
/// for them may complete inside executeTask().
class ORTIVEL_API IUpdateQuotesCatalogCallback : public IAddRef
{
public:
    /// End notice: the task failed. The error is lent for the call.
    virtual void onTaskFailed(IUpdateQuotesCatalogTask* task, IError* error) = 0;

    /// End notice: the catalog is stored.
    virtual void onTaskCompleted(IUpdateQuotesCatalogTask* task) = 0;

    /// End notice: the task was cancelled.
    virtual void onTaskCanceled(IUpdateQuotesCatalogTask* task) = 0;
};

} // namespace ortivel
