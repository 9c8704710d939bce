/*
 * Walks back in time over slices and builds candles until there are enough of them. The
 * constructor resolves the price stream, fixes the effective end date and lines up the slices to
 * read. read() then sends the bars through a chain of end-date filter, candle builder, notifier
 * and condition. prepare() runs it with a fetch that can download, while checkPrepared() runs it
 * with one that brings nothing, to learn whether a slice is missing.
 */
#include "Prepare/MinCount/MinCountWalk.h"

#include "BarBuilding/DateFilters.h"
#include "BarBuilding/LongPeriodQuotes.h"
#include "BarBuilding/MinCountConditions.h"
#include "BarBuilding/ReverseBarBuilder.h"
#include "Prepare/SliceAccessBatch.h"

namespace ortivel {

namespace {

/// Announces each candle on its way to the condition.
class MinCountNotifier final : public ILocalBarQuotesReceiver
{
public:
    // Keeps references only, so the function and the next receiver must outlive the notifier.
    MinCountNotifier(const std::function<bool()>& onCandle, ILocalBarQuotesReceiver& next)
        : onCandle_(onCandle), next_(next)
    {}

    // The callback goes first: when it returns false, the condition never sees the candle.
    bool onBar(const Bar& bar) override { return onCandle_() && next_.onBar(bar); }

private:
    const std::function<bool()>& onCandle_;
    ILocalBarQuotesReceiver& next_;
};

} // namespace

// `period_` is computed from `query_`, not from the moved-from parameter, so `query_` must be
// declared before it in the class.
MinCountWalk::MinCountWalk(const PrepareServices& services, BarQuery query, CandleModes modes,
                           IOperationTimeoutController& busy)
    : services_(services), query_(std::move(query)), period_(requireBarPeriod(query_.timeframe)), modes_(modes),
      busy_(busy)
{
    // Must precede createBackStream(), which looks up slices by this stream.
    query_.priceStream =
        resolvePriceStream(services_.catalog.getInstrumentCatalog(), query_.instrument, query_.priceStream, &busy_);
    createBackStream();
}

/// Sets the effective end date, and returns the slice in which the walk begins.
SlicePtr MinCountWalk::computeSliceRange(const ISliceClass& baseClass)
{
    if (isGiven(query_.endDate)) {
        // The candle that contains the end date counts in full. For hourly candles and an end of
        // 10:20 the effective end is 11:00, and the slice is the one that holds 10:59:59; 11:00
        // itself could already belong to the next slice.
        effectiveEndDate_ = getCandleEnd(query_.endDate, period_, services_.offsets);
        return baseClass.createSlice(query_.instrument, query_.priceStream, effectiveEndDate_ - kOneSecond);
    }
    SlicePtr last = services_.catalog.getQuotesCatalog().getLastSlice(query_.instrument, query_.priceStream,
                                                                      baseClass.getName(), &busy_);
    if (!last)
        throw OrtivelException(formatNoSlicesInCatalog(query_.instrument, baseClass.getName()));
    // Rounded down to a candle's start, so a candle that the last slice covers only in part is
    // left out: hourly candles and data up to 14:30 give 14:00.
    effectiveEndDate_ = getCandleStart(baseClass.getSliceDates(*last).value().to, period_, services_.offsets);
    return last;
}

void MinCountWalk::createBackStream()
{
    IQuotesCatalog& catalog = services_.catalog.getQuotesCatalog();
    const char* const base = getBaseTimeframe(period_.unit);
    const SlicePtr last = computeSliceRange(services_.sliceClasses.requireSliceClass(base));
    const SlicePtr first = catalog.getFirstSlice(query_.instrument, query_.priceStream, base, &busy_);
    slices_.append(std::make_unique<BackSlicesStream>(catalog, first->position(), last));

    if (hasLongPeriodQuotes(query_, period_, services_.catalog.getInstrumentCatalog(), services_.offsets, nullptr,
                            &busy_)) {
        const ISliceClass& longClass = services_.sliceClasses.requireSliceClass(getLongPeriodTimeframe(period_.unit));
        // Appended after the base slices, because the order in `slices_` is the order of the walk.
        slices_.append(std::make_unique<LongPeriodStream>(catalog, longClass, query_));
    }
}

void MinCountWalk::prepare(const ReverseBarStream::Fetch& fetch, const std::function<bool()>& onCandle)
{
    // The result is dropped, so the caller does not learn whether the count was reached or the
    // slices ran out.
    read(fetch, onCandle);
}

QuotesPreparedStatus MinCountWalk::checkPrepared()
{
    // With an end date this cannot happen, since the start was checked to lie before it.
    if (toMilliseconds(effectiveEndDate_) <=
        toMilliseconds(getCandleStart(query_.startDate, period_, services_.offsets)))
        return OutOfCatalogRange;

    const Result result = read([](const ServerCatalogItem&) { return nullptr; }, [] { return true; });
    touchSlices(services_.lifetime, result.localSlices, busy_);
    // One missing slice decides, even if others were found locally. With none missing and none
    // found, the range has no data.
    if (result.end == ReverseBarStreamResult::MissingSlice)
        return QuotesPrepareRequired;
    return result.localSlices.empty() ? OutOfCatalogRange : QuotesPrepared;
}

MinCountWalk::Result MinCountWalk::read(const ReverseBarStream::Fetch& fetch, const std::function<bool()>& onCandle)
{
    // Without a start date the limit is 0, which no candle reaches.
    MinCountDateCondition condition(query_.getEffectiveCount(),
                                    getCandleStart(query_.startDate, period_, services_.offsets));
    MinCountNotifier notifier(onCandle, condition);
    // The chain is built from its end, as each link refers to the next one, which must exist first
    // and live longer.
    ReverseBarBuilder builder(notifier, period_, modes_.weekend, effectiveEndDate_, services_.offsets);
    EndDateFilter filter(effectiveEndDate_, builder);
    ReverseBarStream stream(slices_, filter, services_.storage.getQuotesLocalStorage(), modes_.openPrice);

    const ReverseBarStreamResult end = stream.read(fetch, busy_);
    // When the slices run out, no older bar comes to close the candle in progress, so it is pushed
    // out here. After any other end it stays unannounced, since it may be incomplete.
    if (end == ReverseBarStreamResult::Exhausted)
        builder.flush();
    return {end, stream.getLocalSlices()};
}

} // namespace ortivel
