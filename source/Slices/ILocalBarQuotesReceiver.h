#pragma once

#include "Slices/Bar.h"

#include <algorithm>
#include <span>

namespace ortivel {

/// One element of a bar chain. Bars arrive newest first, on one thread at a time.
class ILocalBarQuotesReceiver
{
public:
    virtual ~ILocalBarQuotesReceiver() = default;

    /// True asks for the next, older bar, also when this one was skipped; false stops the reading.
    virtual bool onBar(const Bar& bar) = 0;

    /// The same as onBar() for each bar of a slice, from its last to its first. The elements that see every stored bar
    /// have faster ways.
    virtual bool onBars(std::span<const SliceBar> bars)
    {
        return std::all_of(bars.rbegin(), bars.rend(), [this](const SliceBar& stored) { return onBar(stored.bar); });
    }
};

} // namespace ortivel
