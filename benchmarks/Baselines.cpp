/*
 * Lists files by extension, reads them to their end and unpacks 7z archives, using plain system
 * and libarchive calls on the calling thread. The sorted list from findFiles is passed to either
 * of the other two, so a caller can leave the search out of the time that it measures.
 */
#include "Baselines.h"

#include <archive.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace ortivel::benchmarks {

Files findFiles(const std::string& folder, const std::string& extension)
{
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
}

std::int64_t readFiles(const Files& files, std::span<char> buffer)
{
    std::int64_t total = 0;
    for (const auto& path : files) {
        // If open() fails, read() on -1 fails as well, so the one check after the loop covers
        // both. Closing comes before that check, since the throw would otherwise leak the
        // descriptor.
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t count = 0;
        while ((count = read(file, buffer.data(), buffer.size())) > 0)
            total += count;
        close(file);
        if (count < 0)
            throw std::runtime_error("cannot read " + path.string());
    }
    return total;
}

int unpackArchives(const Files& archives)
{
    constexpr std::size_t kReadBlockSize = 64 << 10;
    int entries = 0;
    for (const auto& path : archives) {
        const std::unique_ptr<archive, int (*)(archive*)> input(archive_read_new(), archive_read_free);
        archive_read_support_format_7zip(input.get());
        archive_read_open_filename(input.get(), path.c_str(), kReadBlockSize);
        for (archive_entry* entry = nullptr; archive_read_next_header(input.get(), &entry) == ARCHIVE_OK; ++entries) {
            const void* bytes = nullptr;
            std::size_t count = 0;
            la_int64_t offset = 0;
            int result = ARCHIVE_OK;
            // Moving from header to header would skip the contents, so each block is fetched to
            // force the decompression. ARCHIVE_EOF is the normal end of an entry; another result,
            // even a warning, throws.
            while (result == ARCHIVE_OK)
                result = archive_read_data_block(input.get(), &bytes, &count, &offset);
            if (result != ARCHIVE_EOF)
                throw std::runtime_error("cannot unpack " + path.string());
        }
    }
    return entries;
}

} // namespace ortivel::benchmarks
