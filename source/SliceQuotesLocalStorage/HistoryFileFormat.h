#pragma once

#include "Slices/Bar.h"
#include "Slices/Slice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace ortivel {

// The records of a history file, byte for byte. docs/history-files.md describes the format.

static_assert(std::endian::native == std::endian::little, "records are stored as they lie in memory");

struct HistoryFileHeader
{
    std::array<char, 32> signature;
    std::uint16_t versionMajor;
    std::uint16_t versionMinor;
    std::array<char, 32> instrument;
    std::array<char, 4> timeframe;
    std::uint32_t sliceCount;
};

/// The bytes [begin, end) of a file. They have 64 bits, so that no damaged count can wrap them.
struct ByteRange
{
    std::int64_t begin;
    std::int64_t end;

    static ByteRange ofBars(std::int64_t offset, std::int64_t count)
    {
        return {offset, offset + count * std::int64_t{sizeof(SliceBar)}};
    }

    /// Whether they share a byte.
    bool overlaps(const ByteRange& other) const { return std::max(begin, other.begin) < std::min(end, other.end); }
};

/// A new entry is that of a slice never written.
struct SliceTableEntry
{
    SlicePosition position{};
    std::int32_t fileOffset = -1;
    std::uint32_t quotesCount = 0;
    std::uint32_t reservedCount = 0;
    std::uint32_t reserved = 0;
    double lastQuoteDate = 0.0;

    bool isWritten() const { return fileOffset >= 0; }

    /// Where the slice's bars lie, and the room that was set aside for them.
    ByteRange bars() const { return ByteRange::ofBars(fileOffset, quotesCount); }
    ByteRange block() const { return ByteRange::ofBars(fileOffset, reservedCount); }
};

static_assert(sizeof(HistoryFileHeader) == 76 && sizeof(SliceTableEntry) == 32);

using SliceTable = std::vector<SliceTableEntry>;

/// What stands before the bars of a history file. Failures are OrtivelExceptions.
struct HistoryFileIndex
{
    /// The index of a new file for these slices of the slice's instrument and timeframe.
    HistoryFileIndex(const Slice& slice, const SliceList& fileSlices);

    /// Its length in the file.
    std::size_t size() const { return sizeof header + table.size() * sizeof(SliceTableEntry); }

    std::vector<std::byte> toBytes() const;

    /// Takes over the table from the first size() bytes of an existing file, or from all that it has. Throws
    /// ErrorCode::CacheCorrupted, naming the first defect, unless that is a valid file for the same slices.
    void load(std::span<const std::byte> bytes, std::int64_t fileLength);

    HistoryFileHeader header{};
    SliceTable table;
};

} // namespace ortivel
