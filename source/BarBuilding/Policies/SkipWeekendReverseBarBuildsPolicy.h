/*
 * Filters finished candles by testing their own date against the weekend gap, both when an older
 * candle replaces them and when the reading ends.
 */
#pragma once

#include "BarBuilding/Policies/IBarBuildsPolicy.h"

#include <ortivel/CandlePeriod.h>

namespace ortivel {

/// Drops the candles that are dated in the weekend.
class SkipWeekendReverseBarBuildsPolicy : public IBarBuildsPolicy
{
public:
    explicit SkipWeekendReverseBarBuildsPolicy(int dayOffsetHours) : dayOffsetHours_(dayOffsetHours) {}

    Verdict classify(const Bar& pending, double /*candleStart*/) const override
    {
        // The pending candle's date counts, not the start of the older candle that pushes it out.
        return isNonTrading(pending.date) ? Verdict::Discard : Verdict::Emit;
    }

    bool acceptLastCandle(const Bar& pending) const final { return !isNonTrading(pending.date); }

protected:
    bool isNonTrading(double date) const
    {
        double gapStart = 0.0;
        return CandlePeriod::isNonTrading(date, dayOffsetHours_, gapStart);
    }

private:
    const int dayOffsetHours_;
};

} // namespace ortivel
