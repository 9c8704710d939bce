#pragma once

#include "Common/Errors/OrtivelException.h"

#include <ortivel/Task.h>

#include <cstring>

namespace ortivel {

/// The task as a T, or null. Unlike a bare dynamic_cast, it survives an object of a client built with -fno-rtti.
template <class T>
T* castTask(Task& task)
{
    // The platform's C++ ABI keeps a pointer to the type information in the slot of the virtual table just before the
    // first function's, and leaves it null in a class compiled without it; dynamic_cast would follow that null.
    const void* const* virtualTable = nullptr;
    std::memcpy(&virtualTable, static_cast<const void*>(&task), sizeof virtualTable);
    return virtualTable[-1] ? dynamic_cast<T*>(&task) : nullptr;
}

[[noreturn]] inline void throwUnexpectedTask()
{
    throw OrtivelException("unexpected task type");
}

/// The task as the class that a component can run. A task of the client's own making is an OrtivelException.
template <class T>
T& requireOwnTask(Task& task)
{
    T* const own = castTask<T>(task);
    if (!own)
        throwUnexpectedTask();
    return *own;
}

} // namespace ortivel
