/*
 * Groups consecutive slices that share a history file, and calls back for a file once the walk has
 * visited each of its slices.
 */
#include "SliceQuotesLocalStorage/QuotesFilesEnumerator.h"

#include "Common/Errors/AssertException.h"

#include <algorithm>
#include <set>

namespace ortivel {

namespace {

bool contains(const SliceList& slices, const Slice& wanted)
{
    return std::ranges::any_of(slices, [&](const SlicePtr& slice) { return *slice == wanted; });
}

} // namespace

void QuotesFilesEnumerator::enumerate(ISlicesIterator& slices, const FileCallback& onFile) const
{
    SliceList fileSlices;
    std::set<SlicePosition> visited;
    const auto leaveFile = [&] {
        // Positions are counted once, however often a slice repeats: with 11 of a file's 12 slices
        // visited, the file is passed over. The empty check covers the first call, when no file is
        // loaded and both counts are 0.
        if (!visited.empty() && visited.size() == fileSlices.size())
            onFile(fileSlices, strategy_.getFilename(fileSlices.front()));
        visited.clear();
    };

    while (const SlicePtr slice = slices.next()) {
        if (stop_ && stop_->isCancelled())
            return;
        if (!contains(fileSlices, *slice)) {
            leaveFile();
            fileSlices = strategy_.getFileSlices(slice);
            assertThat(contains(fileSlices, *slice));
        }
        visited.insert(slice->position());
    }
    leaveFile();
}

} // namespace ortivel
