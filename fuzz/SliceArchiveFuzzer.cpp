#include "Fuzzer.h"

#include "Common/Errors/OrtivelException.h"
#include "archiveReader/C7zReader.h"
#include "archiveReader/ExtractArchive.h"
#include "support/TempFolder.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <cstring>
#include <span>

namespace fs = std::filesystem;

/// Makes the start header of a tampered 7z archive fit again: the index runs to the end, and both checksums are right.
static void reseal(std::span<char> archive)
{
    struct StartHeader
    {
        char signatureAndVersion[8];
        std::uint32_t crc;
        std::uint32_t indexOffset[2];
        std::uint32_t indexSize[2];
        std::uint32_t indexCrc;
    } start{};
    const auto crcOf = [](const void* first, const void* last) {
        boost::crc_32_type crc;
        crc.process_block(first, last);
        return static_cast<std::uint32_t>(crc.checksum());
    };

    if (archive.size() < sizeof start)
        return;
    std::memcpy(&start, archive.data(), sizeof start);
    const auto index = archive.subspan(std::min(sizeof start + start.indexOffset[0], archive.size()));
    start.indexSize[0] = static_cast<std::uint32_t>(index.size());
    start.indexCrc = crcOf(index.data(), index.data() + index.size());
    start.crc = crcOf(start.indexOffset, &start + 1);
    std::memcpy(archive.data(), &start, sizeof start);
}

/// A decoder reserves the dictionary that an archive names, up to 4 GiB, but touches only as much as it unpacks.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=256";
}

extern "C" std::size_t LLVMFuzzerMutate(char* bytes, std::size_t size, std::size_t maxSize);

/// Hardly any mutation would get past the checksums of the start header and the index, so they are made right again.
extern "C" std::size_t LLVMFuzzerCustomMutator(char* bytes, std::size_t size, std::size_t maxSize, unsigned /*seed*/)
{
    size = LLVMFuzzerMutate(bytes, size, maxSize);
    reseal({bytes, size});
    return size;
}

void ortivel::fuzz::tryInput(std::string_view bytes)
{
    static const test::TempFolder folder;
    const std::string archive = folder / "slice.7z";
    test::writeFile(archive, bytes);
    try {
        const ExtractedFile file = extractArchive(folder.path(), archive);
        require(fs::is_regular_file(fs::symlink_status(file.path)), "the result is a plain file");
        require(fs::file_size(file.path) <= archiveReader::C7zReader::kMaxUnpackedSize, "it is within the limit");
    } catch (const OrtivelException&) {
        // Most inputs are no archives.
    }
    fs::remove(archive);
    require(fs::is_empty(folder.path()), "nothing stays behind");
}
