/*
 * Adjusts the dates of the day, week and month timeframes in its own copy of the entries and
 * returns them as a sorted list.
 */
#include "QuotesCatalog/Instruments/LatestQuoteDateModifier.h"

#include "QuotesCatalog/Instruments/Timeframes.h"

#include <algorithm>

namespace ortivel {

TimeframesPtr LatestQuoteDateModifier::modify(std::vector<TimeframeEntry> entries) const
{
    const auto hours = std::ranges::find(entries, std::string_view("H1"), &TimeframeEntry::timeframe);
    if (hours != entries.end()) {
        // The end of the hour candle that holds the last "H1" date, not that date itself, becomes
        // the end of all three.
        const double hoursEnd = getCandleEnd(hours->endDate, {CandlePeriod::H, 1}, offsets_);
        for (TimeframeEntry& entry : entries) {
            if (entry.timeframe == "D1" || entry.timeframe == "W1" || entry.timeframe == "M1") {
                // "W1" and "M1" are also moved to the start of a day, not of their week or month.
                entry.startDate = getCandleStart(entry.startDate, {CandlePeriod::D, 1}, offsets_);
                entry.endDate = hoursEnd;
            }
        }
    }
    return std::make_shared<Timeframes>(std::move(entries));
}

} // namespace ortivel
