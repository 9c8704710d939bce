/*
 * Tells whether a slice is stored with bars by looking up its position in a kept slice table, and
 * reads a history file only when that table does not list the slice. A slice that its own file
 * does not list is therefore read for again at each query.
 */
#include "SliceQuotesLocalStorage/SlicesAvailabilityChecker.h"

#include "SliceQuotesLocalStorage/SliceQuotesFile.h"

namespace ortivel {

bool SliceQuotesFileHeaderSnapshot::hasSliceData(const Slice& slice) const
{
    const SliceTableEntry* const entry = find(slice);
    return entry && entry->quotesCount != 0;
}

const SliceTableEntry* SliceQuotesFileHeaderSnapshot::find(const Slice& slice) const
{
    // Positions repeat between files: {2024, 1} is a week of "m1" and a year of "H1", so the
    // table's owner is compared first.
    if (slice.instrument != instrument_ || slice.timeframe != timeframe_)
        return nullptr;
    const auto entry = std::ranges::find(entries_, slice.position(), &SliceTableEntry::position);
    return entry == entries_.end() ? nullptr : &*entry;
}

bool SlicesAvailabilityChecker::isSliceAvailable(const SlicePtr& slice)
{
    // A listed slice is answered from the snapshot, even if bars were stored since.
    if (!snapshot_ || !snapshot_->hasSlice(*slice))
        snapshot_ = readHeaderSnapshot(slice);
    return snapshot_->hasSliceData(*slice);
}

SliceQuotesFileHeaderSnapshot SlicesAvailabilityChecker::readHeaderSnapshot(const SlicePtr& slice) const
{
    SliceQuotesFile file(dataPath_, strategies_.get(slice->timeframe), slice, FileAccess::Read);
    return {slice->instrument, slice->timeframe, file.getSliceTable()};
}

} // namespace ortivel
