#pragma once

#include "Slices/ISlicesIterator.h"

#include <utility>

namespace ortivel {

/// Yields one slice, once. It is the whole-history slice that has no bounds, not the walk.
class InfiniteSingleSliceIterator final : public ISlicesIterator
{
public:
    explicit InfiniteSingleSliceIterator(SlicePtr slice) : slice_(std::move(slice)) {}

    SlicePtr next() override { return std::exchange(slice_, nullptr); }
    bool hasNext() const override { return slice_ != nullptr; }

private:
    SlicePtr slice_;
};

} // namespace ortivel
