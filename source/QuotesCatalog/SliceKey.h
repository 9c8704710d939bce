#pragma once

#include "Slices/Slice.h"

namespace ortivel {

// The catalog's and the lifetime registry's tables key a slice by one integer, `year_slice_number`.

/// The last year whose slices have keys of their own.
constexpr int kLastKeyedYear = 4095;

constexpr int packSliceKey(SlicePosition position)
{
    return static_cast<int>((static_cast<unsigned>(position.year) & ~0x1000U) << 16U |
                            (static_cast<unsigned>(position.sliceNumber) & 0xFFFFU));
}

inline int packSliceKey(const Slice& slice)
{
    return packSliceKey(slice.position());
}

constexpr SlicePosition unpackSliceKey(int key)
{
    return {(key >> 16) & 0xEFFF, key & 0xFFFF};
}

/// The key for one end of a range, which keeps its order also beyond the last keyed year.
constexpr int packSliceBound(SlicePosition position)
{
    return packSliceKey(position.year > kLastKeyedYear ? SlicePosition{kLastKeyedYear, 0xFFFF} : position);
}

} // namespace ortivel
