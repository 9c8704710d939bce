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

    bool onBar(const Bar& bar) final { return isInRange(bar) ? next_.onBar(bar) : true; }

    bool onBars(std::span<const SliceBar> bars) final
    {
        // Each bar is looked at, since nothing guarantees that the archive sent them in order.
        const bool passesAll =
            std::ranges::all_of(bars, [this](const SliceBar& stored) { return isInRange(stored.bar); });
        return passesAll ? next_.onBars(bars) : ILocalBarQuotesReceiver::onBars(bars);
    }

private:
    bool isInRange(const Bar& bar) const
    {
        // Against whole numbers, a value compares as its floor does, which spares every bar the rounding.
        const double milliseconds = bar.date * kSecondsPerDay * kMillisecondsPerSecond + 0.5;
        return milliseconds >= from_ && milliseconds < to_;
    }

    const double from_;
    const double to_;
    ILocalBarQuotesReceiver& next_;
};

/// The bound of a range that is open at its end.
constexpr double kEndOfTime = std::numeric_limits<double>::infinity();

/// Passes on the bars from a date on.
class StartDateFilter final : public RangeBarFilter
{
public:
    StartDateFilter(double start, ILocalBarQuotesReceiver& next) : RangeBarFilter(start, kEndOfTime, next) {}
};

/// Passes on the bars before a date.
class EndDateFilter final : public RangeBarFilter
{
public:
    EndDateFilter(double end, ILocalBarQuotesReceiver& next) : RangeBarFilter(-kEndOfTime, end, next) {}
};

} // namespace ortivel
