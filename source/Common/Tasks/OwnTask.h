#pragma once

#include "Common/Errors/OrtivelException.h"

#include <ortivel/Task.h>

#include <cstring>

namespace ortivel {

/// The task as a T, or null. Unlike a bare dynamic_cast, it survives an object of a client built with -fno-rtti.
template <class T>
T* castTask(Task& task)
{
    // The platform's C++ ABI puts the type information just before the first virtual function, and null for none.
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
