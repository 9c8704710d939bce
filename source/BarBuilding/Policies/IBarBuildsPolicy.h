#pragma once

#include "Slices/Bar.h"

namespace ortivel {

/// Tells the bar builder what to do with the weekend. It is consulted once for each candle.
class IBarBuildsPolicy
{
public:
    /// What becomes of the pending candle when a bar of an older one arrives.
    enum class Verdict
    {
        /// The bar joins it after all.
        Merge,
        Emit,
        Discard,
    };

    virtual ~IBarBuildsPolicy() = default;

    /// Hears each candle's start before being asked about it.
    virtual void onCandleStart(double /*candleStart*/) {}

    /// The date that a new candle gets.
    virtual double getCandleDate(double candleStart) const { return candleStart; }

    virtual Verdict classify(const Bar& pending, double candleStart) const = 0;

    /// Whether the candle still pending at the end of the reading is delivered.
    virtual bool acceptLastCandle(const Bar& pending) const = 0;
};

} // namespace ortivel
