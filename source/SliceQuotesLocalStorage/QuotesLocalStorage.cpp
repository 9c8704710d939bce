/*
 * Reads bars from the storage and adapts them on the way out. The open-price mode may swap in the
 * first tick's prices, and long-period bars get shifted dates. Bars that need neither change go
 * out as one block.
 */
#include "SliceQuotesLocalStorage/QuotesLocalStorage.h"

#include <algorithm>

namespace ortivel {

namespace {

Bar withFirstTickOpen(const SliceBar& stored)
{
    Bar bar = stored.bar;
    bar.open1 = stored.firstTickOpen1;
    bar.high1 = stored.firstTickHigh1;
    bar.low1 = stored.firstTickLow1;
    bar.open2 = stored.firstTickOpen2;
    bar.high2 = stored.firstTickHigh2;
    bar.low2 = stored.firstTickLow2;
    return bar;
}

} // namespace

std::optional<double> QuotesLocalStorage::getLastQuoteDate(const SlicePtr& slice)
{
    const std::optional<double> date = storage_.getLastQuoteDate(slice);
    return date ? std::optional(dateModifier_.modify(*date, *slice)) : std::nullopt;
}

bool QuotesLocalStorage::getQuotes(const SlicePtr& slice, ILocalBarQuotesReceiver& receiver, OpenPriceCandlesMode mode)
{
    const SliceBarQuotesPtr quotes = storage_.getQuotes(slice);
    const auto feed = [&](auto&& toBar) {
        // Runs from the last stored bar to the first and stops as soon as the receiver returns
        // false, which becomes the result. An empty slice gives true without a call.
        return std::all_of(quotes->bars.rbegin(), quotes->bars.rend(),
                           [&](const SliceBar& stored) { return receiver.onBar(toBar(stored)); });
    };
    const bool isFirstTick = mode == OpenPriceFirstTick;

    if (LongPeriodDateModifier::appliesTo(*slice)) {
        return feed([&](const SliceBar& stored) {
            Bar bar = isFirstTick ? withFirstTickOpen(stored) : stored.bar;
            bar.date = dateModifier_.modify(bar.date, *slice);
            return bar;
        });
    }
    if (isFirstTick)
        return feed(withFirstTickOpen);

    // Nearly all bars come this way, and the receiver reads them where the file's bytes landed.
    return receiver.onBars(quotes->bars);
}

} // namespace ortivel
