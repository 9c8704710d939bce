#pragma once

#include "Common/Errors/OrtivelException.h"

#include <ortivel/Task.h>

namespace ortivel {

[[noreturn]] inline void throwUnexpectedTask()
{
    throw OrtivelException("unexpected task type");
}

/// The task as the class that a component can run. A task of the client's own making is an OrtivelException.
template <class T>
T& requireOwnTask(Task& task)
{
    T* const own = dynamic_cast<T*>(&task);
    if (!own)
        throwUnexpectedTask();
    return *own;
}

} // namespace ortivel
