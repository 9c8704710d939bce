#pragma once

#include "SliceQuotesLocalStorage/FileLocationStrategy/FileLocationStrategies.h"
#include "SliceQuotesLocalStorage/HistoryFileFormat.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"

#include <optional>
#include <string>

namespace ortivel {

/// The slice table of one history file as it was when read. It knows no price stream.
class SliceQuotesFileHeaderSnapshot
{
public:
    SliceQuotesFileHeaderSnapshot(std::string instrument, std::string timeframe, SliceTable entries)
        : instrument_(std::move(instrument)), timeframe_(std::move(timeframe)), entries_(std::move(entries))
    {}

    bool hasSlice(const Slice& slice) const { return find(slice) != nullptr; }

    /// Whether the slice has bars.
    bool hasSliceData(const Slice& slice) const;

private:
    const SliceTableEntry* find(const Slice& slice) const;

    std::string instrument_;
    std::string timeframe_;
    SliceTable entries_;
};

/// Answers from a snapshot of the last file, so that a walk opens each file once.
class SlicesAvailabilityChecker final : public ISlicesAvailabilityChecker
{
public:
    /// The path ends in a separator.
    explicit SlicesAvailabilityChecker(std::string dataPath) : dataPath_(std::move(dataPath)) {}

    bool isSliceAvailable(const SlicePtr& slice) override;

private:
    SliceQuotesFileHeaderSnapshot readHeaderSnapshot(const SlicePtr& slice) const;

    const std::string dataPath_;
    const FileLocationStrategies strategies_;
    std::optional<SliceQuotesFileHeaderSnapshot> snapshot_;
};

} // namespace ortivel
