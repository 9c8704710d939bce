#include "Lifetime/StorageCleaner.h"

#include "Platform/Toolkit/FileSystemUtils.h"

namespace ortivel {

std::int64_t StorageCleaner::clean(std::int64_t amountBytes, const ICancelController& operation,
                                   IOperationTimeoutController* busy)
{
    std::int64_t cleaned = 0;
    const auto onSliceToClean = [&](const StoredSlice& file) {
        if (operation.isCancelled())
            return false;
        removeFile(file.slice, busy);
        cleaned += file.fileSize;
        return true;
    };
    registry_.enumerateSlicesToClean(amountBytes, onSliceToClean, busy);
    return cleaned;
}

void StorageCleaner::removeFile(const SlicePtr& slice, IOperationTimeoutController* busy)
{
    // The catalog forgets first: wherever this breaks off, no slice counts as current without its file.
    const ISliceFileLocationStrategy& strategy = strategies_.get(slice->timeframe);
    catalog_.resetLocalCrcs(strategy.getFileSlices(slice), busy);
    registry_.removeSlice(slice, busy);

    // A file that cannot be deleted stays behind unregistered until its slices are fetched again.
    zqtool3::FileSystemUtils::deleteFile(basePath_ + strategy.getFilename(slice));
}

} // namespace ortivel
