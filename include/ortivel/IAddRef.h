#pragma once

#include <ortivel/Export.h>

namespace ortivel {

/// The root of every object that crosses the library's boundary.
///
/// A pointer that the library returns, or stores through an `IError**`, carries one reference that the receiver must
/// release. A pointer passed as an argument is only lent for the call. Texts that an object returns live as long as it.
///
/// Clients reach virtual operations by position, so their order in these headers never changes.
class ORTIVEL_API IAddRef
{
public:
    /// Adds a reference and returns the new count. Safe from any thread.
    virtual int addRef() = 0;

    /// Drops a reference and returns the new count; at zero the object destroys itself. Safe from any thread.
    virtual int release() = 0;

protected:
    virtual ~IAddRef() = default;
};

} // namespace ortivel
