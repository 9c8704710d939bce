/*
 * A walk that has ended from the start, for ranges without slices.
 */
#pragma once

#include "Slices/ISlicesIterator.h"

namespace ortivel {

class EmptySliceIterator final : public ISlicesIterator
{
public:
    SlicePtr next() override { return nullptr; }
    bool hasNext() const override { return false; }
};

} // namespace ortivel
