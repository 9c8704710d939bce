#pragma once

#include <ortivel/IAddRef.h>

namespace ortivel {

/// The values of Task::getType().
struct TaskType
{
    enum Value : int
    {
        UpdateInstruments = 0,
        UpdateQuotesCatalog = 1,
        PrepareQuotes = 2,
        ReceiveBarQuotes = 3,
        RemoveQuotes = 4,
        ReceiveTickQuotes = 5,
    };
};

/// Work that takes time. The facade creates a task, executes it and cancels it; the client owns it.
///
/// A task that was started gets exactly one end notice (onTaskCompleted, onTaskCanceled or onTaskFailed) and no
/// callback after it. From then on it may be executed again. The client keeps a task's callback alive from the task's
/// creation to its last end notice, and may call the facade from inside any callback.
class ORTIVEL_API Task : public IAddRef
{
public:
    /// One of the TaskType values.
    virtual int getType() = 0;

protected:
    ~Task() override = default;
};

} // namespace ortivel
