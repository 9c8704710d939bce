#pragma once

#include <ortivel/IError.h>
#include <ortivel/Task.h>

namespace ortivel {

class IUpdateInstrumentsCallback;

/// Downloads the archive's list of instruments into the cache.
class ORTIVEL_API IUpdateInstrumentsTask : public Task
{
public:
    /// The callback, which the caller releases; null when there is none.
    virtual IUpdateInstrumentsCallback* getCallback() = 0;
};

/// Hears the end of an IUpdateInstrumentsTask, on one of the library's HTTP threads.
class ORTIVEL_API IUpdateInstrumentsCallback : public IAddRef
{
public:
    /// End notice: the task failed. The error is lent for the call.
    virtual void onTaskFailed(IUpdateInstrumentsTask* task, IError* error) = 0;

    /// End notice: the catalog is stored.
    virtual void onTaskCompleted(IUpdateInstrumentsTask* task) = 0;

    /// End notice: the task was cancelled.
    virtual void onTaskCanceled(IUpdateInstrumentsTask* task) = 0;
};

} // namespace ortivel
