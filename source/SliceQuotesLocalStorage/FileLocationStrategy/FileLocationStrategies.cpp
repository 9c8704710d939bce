/*
 * Picks the file strategy of a timeframe by comparing names: find() answers null for an unknown
 * one, and get() builds on it for callers that count on a match.
 */
#include "SliceQuotesLocalStorage/FileLocationStrategy/FileLocationStrategies.h"

#include "Common/Errors/AssertException.h"

namespace ortivel {

const ISliceFileLocationStrategy* FileLocationStrategies::find(std::string_view timeframe) const
{
    const ISliceFileLocationStrategy* const strategies[] = {&minutes_, &hours_, &days_, &weeks_, &months_};
    for (const ISliceFileLocationStrategy* strategy : strategies) {
        // Compares the text, and case matters: "m1" finds the minutes, "M1" the months.
        if (timeframe == strategy->getTimeframe())
            return strategy;
    }
    return nullptr;
}

const ISliceFileLocationStrategy& FileLocationStrategies::get(std::string_view timeframe) const
{
    const ISliceFileLocationStrategy* const strategy = find(timeframe);
    if (!strategy)
        throwAssertException("ISliceFileLocationStrategy not found in map");
    return *strategy;
}

} // namespace ortivel
