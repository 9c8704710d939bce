/*
 * Moves weekend candles onto the first candle of the next trading week while candles are built
 * newest first. The newest start heard stands in for a missing end date, and that date decides
 * whether a weekend candle begun on its own is redated or keeps its date, which classify() then
 * discards.
 */
#include "BarBuilding/Policies/MergeWeekendReverseBarBuildsPolicy.h"

namespace ortivel {

void MergeWeekendReverseBarBuildsPolicy::onCandleStart(double candleStart)
{
    if (!isGiven(endDate_))
        endDate_ = candleStart;
}

double MergeWeekendReverseBarBuildsPolicy::getCandleDate(double candleStart) const
{
    if (!isNonTrading(candleStart))
        return candleStart;
    const double weekStart = getNextTradingWeekStart(candleStart);
    return endDate_ > getCandleEnd(weekStart, period_, offsets_) ? weekStart : candleStart;
}

IBarBuildsPolicy::Verdict MergeWeekendReverseBarBuildsPolicy::classify(const Bar& pending, double candleStart) const
{
    if (isNonTrading(pending.date))
        return Verdict::Discard;
    return isMergedIntoCandle(pending.date, candleStart) ? Verdict::Merge : Verdict::Emit;
}

/// The start of the trading Monday that follows a date in the weekend, wherever the client's week begins.
double MergeWeekendReverseBarBuildsPolicy::getNextTradingWeekStart(double date) const
{
    // From Saturday noon with offset -7, the trading day starts Friday 17:00, its Monday week
    // started the Sunday before, and seven days later gives Sunday 17:00.
    const double dayStart = CandlePeriod::getTradingDayStart(date, offsets_.dayHours);
    const double lastMonday = CandlePeriod::getWeekStart(dayStart, offsets_.dayHours, Monday);
    return roundToSecond(lastMonday + kDaysPerWeek);
}

bool MergeWeekendReverseBarBuildsPolicy::isMergedIntoCandle(double candleDate, double candleStart) const
{
    return isNonTrading(candleStart) && std::abs(getNextTradingWeekStart(candleStart) - candleDate) < kDateTolerance;
}

} // namespace ortivel
