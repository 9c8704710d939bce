#include "SliceQuotesLocalStorage/SliceQuotesFile.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "Common/Files/FileUtils.h"
#include "Platform/Os/retryFor.h"
#include "Platform/Toolkit/FileSystemUtils.h"

namespace ortivel {

namespace {

std::string describeHistoryFileError(BinaryFileError error)
{
    switch (error) {
    case BinaryFileError::BadDescriptor:
        return formatBadFileDescriptor();
    case BinaryFileError::DiskFull:
        return formatNotEnoughDiskSpace();
    case BinaryFileError::InvalidArgument:
        return formatBufferPointerIsNull();
    default:
        return formatErrorCode(static_cast<int>(error));
    }
}

} // namespace

SliceQuotesFile::SliceQuotesFile(const std::string& dataPath, const ISliceFileLocationStrategy& strategy,
                                 SlicePtr slice, FileAccess access, std::chrono::milliseconds patience)
    : slice_(std::move(slice)), path_(dataPath + strategy.getFilename(slice_)),
      index_(*slice_, strategy.getFileSlices(slice_))
{
    if (access == FileAccess::Read)
        openForReading(patience);
    else
        openForWriting(patience);
}

void SliceQuotesFile::openForReading(std::chrono::milliseconds patience)
{
    if (!open(FileAccess::Read, patience))
        return;
    if (length_ > 0) {
        validate();
        return;
    }

    // A writer holds a new file from its creation until after the header, so this one's writer has died. Nothing was
    // ever stored in it, and nothing is lost.
    file_.remove();
    file_.close();
}

void SliceQuotesFile::openForWriting(std::chrono::milliseconds patience)
{
    if (index_.table.empty())
        throw OrtivelException(formatCannotCreateFileForEmptyIterator());
    if (!zqtool3::FileSystemUtils::createDirectory(getFileDirectory(path_)))
        throw OrtivelException(formatCannotCreateFileNoDirectory(path_));
    if (!open(FileAccess::ReadWrite, patience))
        throw OrtivelException(formatIntermediateDirectoriesMissing());

    if (length_ > 0)
        validate();
    else
        create();
}

bool SliceQuotesFile::open(FileAccess access, std::chrono::milliseconds patience)
{
    const ShareMode shareMode = access == FileAccess::Read ? ShareMode::DenyWrite : ShareMode::DenyReadWrite;
    BinaryFileOpenResult result{};
    const auto tryOpen = [&] {
        result = file_.open(path_, access, shareMode);
        return result != BinaryFileOpenResult::AccessDenied;
    };
    if (!retryFor(patience, tryOpen))
        throw OrtivelException(formatAccessDeniedMaxAttempts(), ErrorCode::AccessDenied);
    if (result == BinaryFileOpenResult::NotFound)
        return false;

    length_ = file_.getLength();
    if (length_ < 0) // As it is for a file that did not open.
        throw OrtivelException(formatCannotOpenFile(path_, static_cast<int>(BinaryFileError::Other)));
    return true;
}

// Both of these delete through the open file. By its path, they might hit one that another opener has made since.

void SliceQuotesFile::create()
try {
    writeAt(0, index_.toBytes());
} catch (const OrtivelException&) {
    file_.remove();
    throw;
}

void SliceQuotesFile::validate()
try {
    std::vector<std::byte> bytes(index_.size());
    const std::int64_t count = readAt(0, bytes);
    if (count < 0) {
        throw OrtivelException(formatFailedToReadHistoryFile(describeHistoryFileError(file_.getLastError())),
                               ErrorCode::CacheCorrupted);
    }
    index_.load(std::span(bytes).first(count), length_);
    checkLastBars();
} catch (const OrtivelException& failure) {
    if (failure.getCode() == ErrorCode::CacheCorrupted)
        file_.remove();
    throw;
}

/// A damaged count or offset can still name a block inside the file, but not one that ends with the entry's date.
/// All entries are checked at once: a walk must not take one slice for stored and then lose it with the next.
void SliceQuotesFile::checkLastBars()
{
    for (const SliceTableEntry& entry : index_.table) {
        if (entry.quotesCount == 0)
            continue;
        SliceBar last{};
        readBars(entry.bars().end - std::int64_t{sizeof last}, {&last, 1});
        if (last.bar.date != entry.lastQuoteDate) {
            throw OrtivelException(formatHistoryFileCorrupted("The slice table does not match the stored quotes"),
                                   ErrorCode::CacheCorrupted);
        }
    }
}

std::optional<double> SliceQuotesFile::getLastQuoteDate()
{
    const auto entry = std::ranges::find(index_.table, slice_->position(), &SliceTableEntry::position);
    if (entry == index_.table.end() || entry->quotesCount == 0)
        return std::nullopt;
    return entry->lastQuoteDate;
}

SliceBarQuotesPtr SliceQuotesFile::readQuotes()
{
    const auto quotes = makeRef<SliceBarQuotes>(slice_);
    if (!file_.isOpen())
        return quotes;
    const SliceTableEntry& entry = getEntry();
    if (entry.quotesCount == 0)
        return quotes;

    quotes->bars.resize(entry.quotesCount);
    readBars(entry.fileOffset, quotes->bars);
    return quotes;
}

void SliceQuotesFile::readBars(std::int64_t offset, std::span<SliceBar> bars)
{
    const std::span<std::byte> bytes = std::as_writable_bytes(bars);
    const std::int64_t count = readAt(offset, bytes);
    if (count != std::ssize(bytes)) {
        throw OrtivelException(formatFailedToReadQuotes(count < 0 ? describeHistoryFileError(file_.getLastError())
                                                                  : formatCannotReadWholeObject()));
    }
}

int SliceQuotesFile::writeQuotes(std::span<const SliceBar> bars)
{
    SliceTableEntry& entry = getEntry();
    const bool inPlace = fitsInPlace(entry, std::ssize(bars));
    const ByteRange target = ByteRange::ofBars(inPlace ? entry.fileOffset : length_, std::ssize(bars));
    if (target.end > IBinaryFile::kMaxLength)
        throw OrtivelException(formatCannotWriteAllData(path_));

    // The table never points at bars that are being written: it gives up the old ones before they are overwritten,
    // and names the new ones when they are all there.
    if (inPlace) {
        entry.quotesCount = 0;
        writeSliceTable();
    }
    if (!bars.empty()) {
        writeAt(target.begin, std::as_bytes(bars));
        entry.fileOffset = static_cast<std::int32_t>(target.begin);
        entry.quotesCount = static_cast<std::uint32_t>(bars.size());
        entry.reservedCount = inPlace ? entry.reservedCount : entry.quotesCount;
        entry.lastQuoteDate = bars.back().bar.date;
        writeSliceTable();
    }
    return static_cast<int>(target.end);
}

SliceTableEntry& SliceQuotesFile::getEntry()
{
    const auto entry = std::ranges::find(index_.table, slice_->position(), &SliceTableEntry::position);
    if (entry == index_.table.end())
        throw OrtivelException(formatSliceNotInFile());
    return *entry;
}

bool SliceQuotesFile::fitsInPlace(const SliceTableEntry& entry, std::int64_t count) const
{
    // Validation cannot vouch for reservedCount, so the other blocks are looked at too.
    const ByteRange target = ByteRange::ofBars(entry.fileOffset, count);
    const auto isInTheWay = [&](const SliceTableEntry& other) {
        return &other != &entry && target.overlaps(other.block());
    };
    return entry.isWritten() && count <= entry.reservedCount && std::ranges::none_of(index_.table, isInTheWay);
}

std::int64_t SliceQuotesFile::readAt(std::int64_t offset, std::span<std::byte> bytes)
{
    seek(offset);
    return file_.read(bytes.data(), bytes.size());
}

void SliceQuotesFile::writeAt(std::int64_t offset, std::span<const std::byte> bytes)
{
    seek(offset);
    if (file_.write(bytes.data(), bytes.size()) != std::ssize(bytes))
        throw OrtivelException(formatCannotWriteAllData(path_));
    length_ = std::max(length_, offset + std::ssize(bytes));
}

void SliceQuotesFile::writeSliceTable()
{
    // One write within the file's first page, which a kill cannot tear.
    writeAt(sizeof(HistoryFileHeader), std::as_bytes(std::span(index_.table)));
}

void SliceQuotesFile::seek(std::int64_t offset)
{
    if (file_.seek(offset, SeekOrigin::Begin) != offset)
        throw OrtivelException(formatFileSeekFailed());
}

} // namespace ortivel
