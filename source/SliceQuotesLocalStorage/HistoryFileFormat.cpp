/*
 * Builds the index that opens a history file, turns it into bytes, and checks one read from an
 * existing file. A new index already holds the header and slice positions that the file ought to
 * have, so load() uses the object itself as the yardstick: first the header, then the table entry
 * by entry. The found table replaces the expected one only after the checks pass. Defects go
 * through reject(), which makes them CacheCorrupted.
 */
#include "SliceQuotesLocalStorage/HistoryFileFormat.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "Common/Files/IBinaryFile.h"

#include <cstring>
#include <string_view>

namespace ortivel {

namespace {

constexpr std::string_view kSignature = "Tarvolin2Hst";
// Both numbers must match exactly, so raising either makes existing files count as corrupted.
constexpr std::uint16_t kVersionMajor = 2;
constexpr std::uint16_t kVersionMinor = 1;

[[noreturn]] void reject(const std::string& defect)
{
    throw OrtivelException(defect, ErrorCode::CacheCorrupted);
}

/// Cuts the text to what the zeroed field holds with a terminator.
void setText(std::span<char> field, std::string_view text)
{
    // The 4 bytes of the timeframe keep 3 characters, and the 32 of the instrument keep 31.
    // checkHeader() compares with an expected name that was cut the same way.
    text.copy(field.data(), field.size() - 1);
}

std::string_view getText(std::span<const char> field)
{
    // The search ends with the field, so damaged text cannot run on into the next one. The result
    // is a view into the header, not a copy.
    const auto terminator = std::ranges::find(field, '\0');
    if (terminator == field.end())
        reject(formatHeaderStringNotTerminated());
    return {field.begin(), terminator};
}

void checkHeader(const HistoryFileHeader& found, const HistoryFileHeader& expected)
{
    // The texts are read before the comparisons, so a missing terminator is reported ahead of a
    // wrong signature.
    const std::string_view signature = getText(found.signature);
    const std::string_view instrument = getText(found.instrument);
    const std::string_view timeframe = getText(found.timeframe);

    if (signature != kSignature)
        reject(formatInsufficientSignature(signature));
    if (found.versionMajor != kVersionMajor || found.versionMinor != kVersionMinor)
        reject(formatInsufficientVersion(found.versionMajor, found.versionMinor));
    if (instrument != getText(expected.instrument))
        reject(formatInsufficientInstrumentSignature(instrument, getText(expected.instrument)));
    if (timeframe != getText(expected.timeframe))
        reject(formatInsufficientTimeframeSignature(timeframe, getText(expected.timeframe)));
    if (found.sliceCount != expected.sliceCount)
        reject(
            formatUnexpectedSliceTableSize(static_cast<int>(found.sliceCount), static_cast<int>(expected.sliceCount)));
}

/// `body` is the part of the file in which bars may lie.
void checkBlock(const SliceTableEntry& entry, std::span<const SliceTableEntry> earlier, ByteRange body)
{
    if (!entry.isWritten() && (entry.quotesCount != 0 || entry.reservedCount != 0))
        reject(formatHistoryFileCorrupted(formatUnwrittenSliceHasQuotes()));
    if (entry.quotesCount > entry.reservedCount)
        reject(formatHistoryFileCorrupted(formatQuotesCountExceedsReserved()));
    // An unwritten entry has a negative offset, so the checks of its place in the file do not
    // apply.
    if (!entry.isWritten())
        return;

    // A block has room for one bar at least, even when its slice has since been emptied.
    const ByteRange bars = entry.bars();
    // The bars of an emptied slice have no length; the max still demands one bar's room, so an
    // offset at the very end of the body is refused.
    if (bars.begin < body.begin || std::max(bars.end, ByteRange::ofBars(bars.begin, 1).end) > body.end) {
        // A damaged count can put the end beyond 32 bits, so it is capped before the cast.
        const auto lastByte = static_cast<int>(std::min(bars.end - 1, IBinaryFile::kMaxLength));
        reject(formatHistoryFileCorrupted(formatIncorrectQuotesOffset(
            entry.fileOffset, lastByte, static_cast<int>(body.begin), static_cast<int>(body.end))));
    }
    // Looking only at earlier entries compares each pair once. Blocks that merely touch do not
    // overlap, and a range without bars overlaps nothing.
    if (std::ranges::any_of(earlier, [&](const SliceTableEntry& other) { return bars.overlaps(other.bars()); }))
        reject(formatHistoryFileCorrupted(formatIntersectedSliceOffsets()));
}

void checkSliceTable(const SliceTable& found, const SliceTable& expected, ByteRange body)
{
    // load() gives the found table the length of the expected one, so one index serves both.
    for (std::size_t i = 0; i < found.size(); ++i) {
        const SlicePosition is = found[i].position;
        const SlicePosition shouldBe = expected[i].position;
        if (is != shouldBe)
            reject(formatIncorrectSliceTable(is.year, is.sliceNumber, shouldBe.year, shouldBe.sliceNumber));
        checkBlock(found[i], std::span(found).first(i), body);
    }
}

} // namespace

HistoryFileIndex::HistoryFileIndex(const Slice& slice, const SliceList& fileSlices)
{
    setText(header.signature, kSignature);
    header.versionMajor = kVersionMajor;
    header.versionMinor = kVersionMinor;
    setText(header.instrument, slice.instrument);
    setText(header.timeframe, slice.timeframe);
    header.sliceCount = static_cast<std::uint32_t>(fileSlices.size());
    for (const SlicePtr& fileSlice : fileSlices)
        table.push_back({.position = fileSlice->position()});
}

std::vector<std::byte> HistoryFileIndex::toBytes() const
{
    std::vector<std::byte> bytes(size());
    // `out` is the place just past the header's 76 bytes, where the table begins.
    const auto afterHeader = std::ranges::copy(std::as_bytes(std::span(&header, 1)), bytes.begin()).out;
    std::ranges::copy(std::as_bytes(std::span(table)), afterHeader);
    return bytes;
}

void HistoryFileIndex::load(std::span<const std::byte> bytes, std::int64_t fileLength)
{
    if (bytes.size() < sizeof header)
        reject(formatFailedToReadHistoryFile(formatCannotReadWholeHeader()));
    HistoryFileHeader foundHeader{};
    std::memcpy(&foundHeader, bytes.data(), sizeof header);
    checkHeader(foundHeader, header);

    // Comes after the header check, so a file with another slice count is reported for that and
    // not as too short.
    if (bytes.size() < size())
        reject(formatFailedToReadHistoryFile(formatCannotReadWholeSliceTable()));
    SliceTable found(table.size());
    const std::span<std::byte> tableBytes = std::as_writable_bytes(std::span(found));
    std::ranges::copy(bytes.subspan(sizeof header, tableBytes.size()), tableBytes.begin());
    // Bars may start right after the table: for two slices, at 76 + 2 * 32 = 140.
    checkSliceTable(found, table, {static_cast<std::int64_t>(size()), std::min(fileLength, IBinaryFile::kMaxLength)});
    // A rejected file never gets here, so it leaves the expected table as it was.
    table = std::move(found);
}

} // namespace ortivel
