#pragma once

#include "Common/Files/WinFile.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/ISliceFileLocationStrategy.h"
#include "SliceQuotesLocalStorage/HistoryFileFormat.h"
#include "Slices/SliceBarQuotes.h"

#include <chrono>
#include <optional>

namespace ortivel {

/// The history file of one slice, open for one operation on one thread. Readers share a file; a writer has it alone.
///
/// Failures are OrtivelExceptions: AccessDenied when others held the file for too long, CacheCorrupted when it failed
/// validation and has been deleted, and General for anything else.
class SliceQuotesFile
{
public:
    static constexpr std::chrono::seconds kDefaultPatience{10};

    /// Opens and validates the file below `dataPath`, which ends in a separator, waiting `patience` for other openers.
    /// A writer creates a missing file and its folders. A reader sees it as one whose slices were never written.
    SliceQuotesFile(const std::string& dataPath, const ISliceFileLocationStrategy& strategy, SlicePtr slice,
                    FileAccess access, std::chrono::milliseconds patience = kDefaultPatience);

    /// The entries of all the slices in the file.
    const SliceTable& getSliceTable() const { return index_.table; }

    /// Nothing when the slice has no bars.
    std::optional<double> getLastQuoteDate();

    SliceBarQuotesPtr readQuotes();

    /// Replaces the slice's bars and returns the offset just past them. If it fails, or the process dies in it, the
    /// file stays valid and the slice has its old bars, its new ones or none: never a part, and never a mixture.
    int writeQuotes(std::span<const SliceBar> bars);

private:
    void openForReading(std::chrono::milliseconds patience);
    void openForWriting(std::chrono::milliseconds patience);

    /// False when the file, or a folder above it, is missing.
    bool open(FileAccess access, std::chrono::milliseconds patience);

    void create();
    void validate();
    void checkLastBars();

    SliceTableEntry& getEntry();
    bool fitsInPlace(const SliceTableEntry& entry, std::int64_t count) const;

    /// The number of bytes read, or -1.
    std::int64_t readAt(std::int64_t offset, std::span<std::byte> bytes);
    void readBars(std::int64_t offset, std::span<SliceBar> bars);
    void writeAt(std::int64_t offset, std::span<const std::byte> bytes);
    void writeSliceTable();
    void seek(std::int64_t offset);

    const SlicePtr slice_;
    const std::string path_;
    HistoryFileIndex index_;
    WinFile file_;

    /// Nobody else can change it while the file is open.
    std::int64_t length_ = 0;
};

} // namespace ortivel
