#pragma once

#include "Slices/Bar.h"
#include "Slices/Slice.h"

#include <boost/core/noinit_adaptor.hpp>
#include <vector>

namespace ortivel {

/// The bars of one slice, oldest first. One producer fills it; after that it is shared and never changes.
class SliceBarQuotes final : public RefCounted<SliceBarQuotes>
{
public:
    /// Growing it leaves the new bars unset, so that a file can be read straight into them.
    using Bars = std::vector<SliceBar, boost::noinit_adaptor<std::allocator<SliceBar>>>;

    explicit SliceBarQuotes(SlicePtr itsSlice) : slice(std::move(itsSlice)) {}

    void addBar(const SliceBar& bar) { bars.push_back(bar); }
    int getCount() const { return static_cast<int>(bars.size()); }

    const SlicePtr slice;
    Bars bars;
};

using SliceBarQuotesPtr = Ref<const SliceBarQuotes>;

} // namespace ortivel
