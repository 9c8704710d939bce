#pragma once

#include "Common/Timeouts/ICancelController.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/ISliceFileLocationStrategy.h"

#include <functional>

namespace ortivel {

/// Turns a walk over the slices of one timeframe into a walk over the history files that it covers whole. Whether the
/// files exist is not its concern.
class QuotesFilesEnumerator
{
public:
    /// Receives the slices of a file and its path below the cache folder. What it throws ends the walk.
    using FileCallback = std::function<void(const SliceList& fileSlices, const std::string& relativeName)>;

    /// Once `stop` is cancelled, from any thread, a walk ends at its next slice.
    explicit QuotesFilesEnumerator(const ISliceFileLocationStrategy& strategy, const ICancelController* stop = nullptr)
        : strategy_(strategy), stop_(stop)
    {}

    void enumerate(ISlicesIterator& slices, const FileCallback& onFile) const;

private:
    const ISliceFileLocationStrategy& strategy_;
    const ICancelController* const stop_;
};

} // namespace ortivel
