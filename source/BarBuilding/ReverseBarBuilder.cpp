/*
 * Folds bars that arrive newest first into one pending candle, and lets go of that candle once a
 * bar falls before its start. onBar() and onBars() share the pending candle, its start in whole
 * seconds and the last accepted date; the weekend policy decides whether the candle is merged with
 * the older one, delivered or dropped. Because a candle is only known to be complete when an older
 * bar arrives, flush() has to follow the last bar to deliver the oldest one.
 */
#include "BarBuilding/ReverseBarBuilder.h"

#include "BarBuilding/Policies/MergeWeekendReverseBarBuildsPolicy.h"
#include "BarBuilding/Policies/StandardReverseBarBuildsPolicy.h"
#include "Common/Errors/AssertException.h"

#include <limits>

namespace ortivel {

namespace {

// Every dated bar lies before infinity, so the first one starts a candle. A finite start between
// calls therefore means that pending_ is set, which the merging paths rely on.
constexpr double kNoCandle = std::numeric_limits<double>::infinity();

std::unique_ptr<IBarBuildsPolicy> createPolicy(Period period, WeekendCandleMode mode, double endDate,
                                               TradingOffsets offsets)
{
    if (!period.isMergeable() || mode == WeekendCandleShow)
        return std::make_unique<StandardReverseBarBuildsPolicy>();
    if (mode == WeekendCandleHide)
        return std::make_unique<SkipWeekendReverseBarBuildsPolicy>(offsets.dayHours);
    if (mode == WeekendCandleMergeToNextWeek)
        return std::make_unique<MergeWeekendReverseBarBuildsPolicy>(endDate, period, offsets);
    throwAssertException("unexpected mode building a weekend's candle");
}

/// Whether the bar is dated, and before the last one.
bool follows(const Bar& bar, double lastDate)
{
    return bar.date < lastDate && isGiven(bar.date);
}

/// The floor of this is the bar's nearest second. Against whole seconds, it compares as its floor does.
double secondsOf(const Bar& bar)
{
    return bar.date * kSecondsPerDay + 0.5;
}

void mergeBar(Bar& candle, const Bar& bar)
{
    // The bar is older than all that the candle holds, so it supplies the open anew; whatever is
    // not assigned here stays as the newest bar had it.
    candle.open1 = bar.open1;
    candle.high1 = std::max(candle.high1, bar.high1);
    candle.low1 = std::min(candle.low1, bar.low1);
    candle.volume1 += bar.volume1;
    candle.open2 = bar.open2;
    candle.high2 = std::max(candle.high2, bar.high2);
    candle.low2 = std::min(candle.low2, bar.low2);
    candle.volume2 += bar.volume2;
}

} // namespace

ReverseBarBuilder::ReverseBarBuilder(ILocalBarQuotesReceiver& next, Period period, WeekendCandleMode weekendMode,
                                     double endDate, TradingOffsets offsets)
    : next_(next), period_(period), offsets_(offsets), policy_(createPolicy(period, weekendMode, endDate, offsets)),
      stepSeconds_(period.isMergeable() ? getPeriodUnitSeconds(period.unit) * period.count : 0),
      lastDate_(kLastCalendarDay), startSeconds_(kNoCandle)
{}

bool ReverseBarBuilder::onBar(const Bar& bar)
{
    if (!follows(bar, lastDate_))
        return true;
    lastDate_ = bar.date;

    const double seconds = secondsOf(bar);
    if (seconds < startSeconds_)
        return onBarOfOlderCandle(bar, seconds);
    mergeBar(*pending_, bar);
    return true;
}

bool ReverseBarBuilder::onBars(std::span<const SliceBar> bars)
{
    // The span is read from its back, since the newest bar has to come first.
    auto next = bars.rbegin();
    const auto nextJoinsPending = [&](double lastDate) {
        return next != bars.rend() && follows(next->bar, lastDate) && secondsOf(next->bar) >= startSeconds_;
    };
    while (next != bars.rend()) {
        if (nextJoinsPending(lastDate_)) {
            // What onBar() would do with each, but on copies that can stay in registers.
            Bar candle = *pending_;
            double lastDate = lastDate_;
            while (nextJoinsPending(lastDate)) {
                mergeBar(candle, next->bar);
                lastDate = next++->bar.date;
            }
            *pending_ = candle;
            lastDate_ = lastDate;
        } else if (!onBar(next++->bar)) {
            return false;
        }
    }
    return true;
}

bool ReverseBarBuilder::flush()
{
    // A missing or rejected candle is not sent, and the answer is then to go on.
    const bool wantsMore = !pending_ || !policy_->acceptLastCandle(*pending_) || next_.onBar(*pending_);
    pending_.reset();
    startSeconds_ = kNoCandle;
    return wantsMore;
}

bool ReverseBarBuilder::onBarOfOlderCandle(const Bar& bar, double seconds)
{
    using Verdict = IBarBuildsPolicy::Verdict;

    // With 300-second candles and a start at 36000, a bar at 35750 lies in the slot just before,
    // so the start becomes 35700 without asking the calendar. A longer gap, a step of 0 or the
    // infinite start goes to the calendar.
    if (seconds >= startSeconds_ - stepSeconds_)
        startSeconds_ -= stepSeconds_;
    else
        startSeconds_ = static_cast<double>(toSeconds(getCandleStart(bar.date, period_, offsets_)));
    const double start = startSeconds_ / kSecondsPerDay;

    // A week takes in the last half minute before it, so an "older" bar can still belong to the pending candle.
    Verdict verdict = Verdict::Merge;
    if (!pending_ || pending_->date != start) {
        policy_->onCandleStart(start);
        // Without a pending candle there is nothing to deliver, and Discard just begins the new
        // one.
        verdict = pending_ ? policy_->classify(*pending_, start) : Verdict::Discard;
    }
    if (verdict == Verdict::Merge) {
        mergeBar(*pending_, bar);
        return true;
    }

    const bool wantsMore = verdict == Verdict::Discard || next_.onBar(*pending_);
    pending_ = bar;
    pending_->date = policy_->getCandleDate(start);
    return wantsMore;
}

} // namespace ortivel
