#pragma once

#include <ortivel/IAddRef.h>

namespace ortivel {

/// A list of timeframe names that never changes.
class ORTIVEL_API IBaseTimeframes : public IAddRef
{
public:
    /// The number of names.
    virtual int size() = 0;

    /// The name at the index; null outside the list.
    virtual const char* getAt(int index) = 0;

protected:
    ~IBaseTimeframes() override = default;
};

} // namespace ortivel
