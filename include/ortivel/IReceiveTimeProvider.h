#pragma once

#include <ortivel/IAddRef.h>

namespace ortivel {

/// A clock that replaces the system's when bar tasks decide what "this week" is.
class ORTIVEL_API IReceiveTimeProvider : public IAddRef
{
public:
    /// The current UTC time as an OLE date. Called on the threads that run bar tasks.
    virtual double getCurrentTime() = 0;
};

} // namespace ortivel
