#pragma once

#include "Slices/Slice.h"

#include <memory>

namespace ortivel {

/// A walk over slices, for one thread.
class ISlicesIterator
{
public:
    virtual ~ISlicesIterator() = default;

    /// The next slice; null from the end of the walk on.
    virtual SlicePtr next() = 0;

    virtual bool hasNext() const = 0;
};

using SlicesIteratorPtr = std::unique_ptr<ISlicesIterator>;

} // namespace ortivel
