#pragma once

#include "BarBuilding/Policies/IBarBuildsPolicy.h"
#include "Common/Calendar/Period.h"
#include "Slices/ILocalBarQuotesReceiver.h"

#include <ortivel/Modes.h>

#include <memory>
#include <optional>

namespace ortivel {

/// Builds the candles of one period from shorter bars that arrive newest first. A candle goes to the next receiver when
/// the first bar of an older one arrives. A bar that is not older than the one before it, or has no date, is ignored.
class ReverseBarBuilder final : public ILocalBarQuotesReceiver
{
public:
    /// `endDate` is the end of the requested range, a candle's end, or 0. The period is valid and not ticks. An unknown
    /// weekend mode is an AssertException where the mode matters.
    ReverseBarBuilder(ILocalBarQuotesReceiver& next, Period period, WeekendCandleMode weekendMode, double endDate,
                      TradingOffsets offsets);

    bool onBar(const Bar& bar) override;
    bool onBars(std::span<const SliceBar> bars) override;

    /// Delivers the oldest candle when the bars have run out, and returns the receiver's answer.
    bool flush();

private:
    bool onBarOfOlderCandle(const Bar& bar, double seconds);

    ILocalBarQuotesReceiver& next_;
    const Period period_;
    const TradingOffsets offsets_;
    const std::unique_ptr<IBarBuildsPolicy> policy_;

    /// How far apart candles start, for the periods whose candles come too often to ask the calendar each time; else 0.
    const double stepSeconds_;

    std::optional<Bar> pending_;
    double lastDate_;

    /// The start of the candle that holds the last bar.
    double startSeconds_;
};

} // namespace ortivel
