#pragma once

#include "BarBuilding/Policies/SkipWeekendReverseBarBuildsPolicy.h"
#include "Common/Calendar/Period.h"

namespace ortivel {

/// Makes the weekend part of the first candle of the next trading week, or that candle itself when it has no bars of
/// its own. A weekend whose next week lies beyond the range keeps its dates, and is dropped.
class MergeWeekendReverseBarBuildsPolicy final : public SkipWeekendReverseBarBuildsPolicy
{
public:
    /// Without an end date, the start of the newest candle becomes it.
    MergeWeekendReverseBarBuildsPolicy(double endDate, Period period, TradingOffsets offsets)
        : SkipWeekendReverseBarBuildsPolicy(offsets.dayHours), endDate_(endDate), period_(period), offsets_(offsets)
    {}

    void onCandleStart(double candleStart) override;
    double getCandleDate(double candleStart) const override;
    Verdict classify(const Bar& pending, double candleStart) const override;

private:
    double getNextTradingWeekStart(double date) const;
    bool isMergedIntoCandle(double candleDate, double candleStart) const;

    double endDate_;
    const Period period_;
    const TradingOffsets offsets_;
};

} // namespace ortivel
