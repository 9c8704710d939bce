#pragma once

#include "Common/Calendar/OleDate.h"
#include "Slices/ILocalBarQuotesReceiver.h"

#include <limits>

namespace ortivel {

/// Passes on the bars of [from, to), compared in whole milliseconds. It skips the others and never stops a reading.
class RangeBarFilter : public ILocalBarQuotesReceiver
{
public:
    RangeBarFilter(double from, double to, ILocalBarQuotesReceiver& next)
        : from_(static_cast<double>(toMilliseconds(from))), to_(static_cast<double>(toMilliseconds(to))), next_(next)
    {}

    bool onBar(const Bar& bar) final
    {
        // Against whole numbers, a value compares as its floor does, which spares every bar the rounding.
        const double milliseconds = bar.date * kSecondsPerDay * kMillisecondsPerSecond + 0.5;
        return milliseconds >= from_ && milliseconds < to_ ? next_.onBar(bar) : true;
    }

private:
    const double from_;
    const double to_;
    ILocalBarQuotesReceiver& next_;
};

/// The bound of a range that is open at its end.
constexpr double kEndOfTime = std::numeric_limits<double>::infinity();

/// Passes on the bars before a date.
class EndDateFilter final : public RangeBarFilter
{
public:
    EndDateFilter(double end, ILocalBarQuotesReceiver& next) : RangeBarFilter(-kEndOfTime, end, next) {}
};

} // namespace ortivel
