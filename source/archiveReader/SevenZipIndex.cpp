#include "archiveReader/SevenZipIndex.h"

#include <archive.h>
#include <boost/crc.hpp>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ortivel::archiveReader {
namespace {

static_assert(std::endian::native == std::endian::little, "the start header is read as it lies in memory");

/// Room for some hundred entries with the longest names.
constexpr std::uint64_t kMaxIndexSize = 256 << 10;
constexpr std::uint64_t kMaxStreamsInFolder = 8;
constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
constexpr std::string_view kSignature = "7z\xBC\xAF\x27\x1C";

/// The beginning of an archive. The index's offset counts from the end of this.
#pragma pack(push, 4)
struct StartHeader
{
    char signatureAndVersion[8];
    std::uint32_t crcOfTheRest;
    std::uint64_t indexOffset;
    std::uint64_t indexSize;
    std::uint32_t indexCrc;
};
#pragma pack(pop)

/// What introduces each section of an index.
enum Tag : char
{
    End = 0x00,
    Header = 0x01,
    MainStreams = 0x04,
    Files = 0x05,
    PackedStreams = 0x06,
    UnpackInfo = 0x07,
    SubStreams = 0x08,
    Sizes = 0x09,
    Crcs = 0x0A,
    Folders = 0x0B,
    UnpackedSizes = 0x0C,
    SubStreamCounts = 0x0D,
    PackedHeader = 0x17,
};

struct Refusal : std::exception
{};

void require(bool condition)
{
    if (!condition)
        throw Refusal();
}

/// Walks an index as far as the number of its files, past every other count and size that libarchive allocates for.
class IndexWalk
{
public:
    IndexWalk(std::string_view index, std::uint64_t maxEntries, std::uint64_t maxUnpackedSize)
        : rest_(index), maxEntries_(maxEntries), room_(maxUnpackedSize)
    {}

    void walkPlainIndex()
    {
        expect(Header);
        if (accept(MainStreams)) {
            walkFolders();
            if (accept(SubStreams))
                walkSubStreams();
            expect(End);
        }
        expect(Files);
        number(maxEntries_);
    }

    /// Returns the size of the index that the packed one stands for.
    std::uint64_t walkPackedIndex()
    {
        expect(PackedHeader);
        walkFolders();
        expect(End);
        require(folders_.size() == 1 && rest_.empty());
        return folders_.front().size;
    }

private:
    /// A chain of coders, whose output is cut into the files.
    struct Folder
    {
        /// For each output of a coder, whether it feeds another coder.
        std::vector<bool> isInner;
        std::uint64_t size = 0;
        std::uint64_t files = 1;
        bool hasCrc = false;
    };

    void walkFolders()
    {
        expect(PackedStreams);
        number(kAny);
        const std::uint64_t packed = number(maxEntries_);
        expect(Sizes);
        skipNumbers(packed);
        crcs(packed);
        expect(End);

        expect(UnpackInfo);
        expect(Folders);
        folders_.resize(number(maxEntries_));
        expect(End); // Or else they are stored elsewhere.
        for (Folder& folder : folders_)
            folder.isInner = walkCoders();
        expect(UnpackedSizes);
        for (Folder& folder : folders_) {
            for (const bool isInner : folder.isInner) {
                const std::uint64_t size = number(room_);
                folder.size = isInner ? folder.size : size;
            }
            room_ -= folder.size;
        }
        const std::vector<bool> hasCrc = crcs(folders_.size());
        for (std::size_t i = 0; i < hasCrc.size(); ++i)
            folders_[i].hasCrc = hasCrc[i];
        expect(End);
    }

    std::vector<bool> walkCoders()
    {
        constexpr unsigned kIdSize = 0x0F;
        constexpr unsigned kHasStreamCounts = 0x10;
        constexpr unsigned kHasProperties = 0x20;
        std::uint64_t inputs = 0;
        std::uint64_t outputs = 0;
        for (std::uint64_t coders = number(kMaxStreamsInFolder); coders > 0; --coders) {
            const unsigned flags = byte();
            take(flags & kIdSize);
            inputs += flags & kHasStreamCounts ? number(kMaxStreamsInFolder) : 1;
            outputs += flags & kHasStreamCounts ? number(kMaxStreamsInFolder) : 1;
            take(flags & kHasProperties ? number(kAny) : 0);
        }

        // All outputs but one feed an input. The other inputs are packed streams, which are listed if there are
        // several.
        require(outputs > 0 && inputs >= outputs);
        std::vector<bool> isInner(outputs);
        for (std::uint64_t link = 1; link < outputs; ++link) {
            number(kAny);
            isInner[number(outputs - 1)] = true;
        }
        require(std::ranges::count(isInner, false) == 1);
        skipNumbers(inputs > outputs ? inputs - outputs + 1 : 0);
        return isInner;
    }

    void walkSubStreams()
    {
        if (accept(SubStreamCounts)) {
            for (Folder& folder : folders_)
                folder.files = number(maxEntries_);
        }
        if (accept(Sizes)) {
            // The last file of a folder has what the others leave.
            for (Folder& folder : folders_) {
                for (std::uint64_t file = 1; file < folder.files; ++file)
                    folder.size -= number(folder.size);
            }
        }
        std::uint64_t withoutCrc = 0;
        for (const Folder& folder : folders_)
            withoutCrc += folder.files == 1 && folder.hasCrc ? 0 : folder.files;
        crcs(withoutCrc);
        expect(End);
    }

    /// Passes the optional checksums of so many things, and tells which have one.
    std::vector<bool> crcs(std::uint64_t count)
    {
        if (!accept(Crcs))
            return {};
        std::vector<bool> isGiven(count, true);
        if (byte() == 0) {
            const std::string_view bits = take((count + CHAR_BIT - 1) / CHAR_BIT);
            for (std::size_t i = 0; i < count; ++i)
                isGiven[i] = (static_cast<unsigned char>(bits[i / CHAR_BIT]) << i % CHAR_BIT & kTopBit) != 0;
        }
        take(std::ranges::count(isGiven, true) * sizeof(std::uint32_t));
        return isGiven;
    }

    /// The leading ones of the first byte count the bytes that follow, lowest first. Its other bits are the highest.
    std::uint64_t number(std::uint64_t largest)
    {
        const unsigned char first = byte();
        const int following = std::countl_one(first);
        std::uint64_t value = first & (UCHAR_MAX >> following);
        const std::string_view low = take(following);
        for (int i = following - 1; i >= 0; --i)
            value = value << CHAR_BIT | static_cast<unsigned char>(low[i]);
        require(value <= largest);
        return value;
    }

    void skipNumbers(std::uint64_t count)
    {
        for (; count > 0; --count)
            number(kAny);
    }

    std::string_view take(std::uint64_t count)
    {
        require(count <= rest_.size());
        return std::exchange(rest_, rest_.substr(count)).substr(0, count);
    }

    unsigned char byte() { return static_cast<unsigned char>(take(1).front()); }
    bool accept(Tag tag) { return rest_.starts_with(tag) && !take(1).empty(); }
    void expect(Tag tag) { require(accept(tag)); }

    static constexpr int kTopBit = 0x80;

    std::string_view rest_;
    const std::uint64_t maxEntries_;
    std::uint64_t room_;
    std::vector<Folder> folders_;
};

std::string readAt(IBinaryFile& file, std::int64_t offset, std::size_t size)
{
    std::string bytes(size, '\0');
    require(file.seek(offset, SeekOrigin::Begin) == offset && file.read(bytes.data(), size) == std::ssize(bytes));
    return bytes;
}

std::uint32_t crcOf(std::string_view bytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return static_cast<std::uint32_t>(crc.checksum());
}

/// A packed index is described just as a file is. So libarchive unpacks it from a copy of the archive whose own index
/// lists that one file.
std::string unpackIndex(IBinaryFile& file, StartHeader start, std::string_view packed)
{
    std::string unpacked(IndexWalk(packed, kMaxStreamsInFolder, kMaxIndexSize).walkPackedIndex(), '\0');
    // The packed index's streams, without its opening tag and its closing End, become the main streams of the copy.
    constexpr std::size_t kTagSize = sizeof(Tag);
    const std::string_view streams = packed.substr(kTagSize, packed.size() - 2 * kTagSize);
    constexpr char kOneFile = 1; // A count below 0x80 is its own single byte.
    const std::string index =
        std::string{Header, MainStreams}.append(streams) + std::string{SubStreams, End, End, Files, kOneFile, End, End};

    const std::string_view startBytes(reinterpret_cast<const char*>(&start), sizeof start);
    start.indexSize = index.size();
    start.indexCrc = crcOf(index);
    start.crcOfTheRest = crcOf(startBytes.substr(offsetof(StartHeader, indexOffset)));
    const std::string copy = std::string(startBytes) + readAt(file, sizeof start, start.indexOffset) + index;

    const std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
    archive_entry* entry = nullptr;
    require(reader && archive_read_support_format_7zip(reader.get()) == ARCHIVE_OK &&
            archive_read_open_memory(reader.get(), copy.data(), copy.size()) == ARCHIVE_OK &&
            archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK &&
            archive_read_data(reader.get(), unpacked.data(), unpacked.size()) == std::ssize(unpacked));
    return unpacked;
}

} // namespace

bool isIndexWithinLimits(IBinaryFile& archive, std::uint64_t maxEntries, std::uint64_t maxUnpackedSize)
try {
    StartHeader start{};
    const std::string startBytes = readAt(archive, 0, sizeof start);
    startBytes.copy(reinterpret_cast<char*>(&start), sizeof start);
    require(startBytes.starts_with(kSignature) && start.indexSize <= kMaxIndexSize &&
            start.indexOffset <= maxUnpackedSize + kMaxIndexSize);
    if (start.indexSize == 0)
        return true;

    std::string index = readAt(archive, sizeof start + start.indexOffset, start.indexSize);
    if (index.starts_with(PackedHeader))
        index = unpackIndex(archive, start, index);
    IndexWalk(index, maxEntries, maxUnpackedSize).walkPlainIndex();
    return true;
} catch (const Refusal&) {
    return false;
}

} // namespace ortivel::archiveReader
