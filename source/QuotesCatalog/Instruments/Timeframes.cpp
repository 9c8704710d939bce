/*
 * Sorts the entries by name once, so that names can be found by binary search, and answers indexes
 * in that order.
 */
#include "QuotesCatalog/Instruments/Timeframes.h"

#include <algorithm>

namespace ortivel {

Timeframes::Timeframes(std::vector<TimeframeEntry> entries) : entries_(std::move(entries))
{
    // The order is by character code, so capitals come first: "D1", "H1", "M1", "W1", "m1".
    // Stability keeps entries of one name in their given order, and lower_bound() then finds the
    // first of them.
    std::ranges::stable_sort(entries_, {}, &TimeframeEntry::timeframe);
}

const char* Timeframes::getTimeframe(int index) const
{
    const TimeframeEntry* const entry = find(index);
    return entry ? entry->timeframe.c_str() : nullptr;
}

const TimeframeEntry* Timeframes::find(int index) const
{
    return index >= 0 && index < size() ? &entries_[static_cast<std::size_t>(index)] : nullptr;
}

const TimeframeEntry* Timeframes::find(const char* name) const
{
    if (!name)
        return nullptr;
    // lower_bound() stops at the first name that is not less, so equality must still be checked:
    // "H4" in a list of "H1" and "m1" stops at "m1".
    const auto entry = std::ranges::lower_bound(entries_, std::string_view(name), {}, &TimeframeEntry::timeframe);
    return entry != entries_.end() && entry->timeframe == name ? &*entry : nullptr;
}

} // namespace ortivel
