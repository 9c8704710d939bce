#pragma once

#include "Slices/Bar.h"

namespace ortivel {

/// One element of a bar chain. Bars arrive newest first, on one thread at a time.
class ILocalBarQuotesReceiver
{
public:
    virtual ~ILocalBarQuotesReceiver() = default;

    /// True asks for the next, older bar, also when this one was skipped; false stops the reading.
    virtual bool onBar(const Bar& bar) = 0;
};

} // namespace ortivel
