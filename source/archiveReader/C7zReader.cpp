#include "archiveReader/C7zReader.h"

#include "Common/Files/FileUtils.h"
#include "Common/Files/WinFile.h"
#include "Platform/Os/ScopedUtf8Locale.h"
#include "Platform/Toolkit/FileSystemUtils.h"
#include "archiveReader/SevenZipIndex.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

namespace ortivel::archiveReader {
namespace {

constexpr std::size_t kReadBlockSize = 64 << 10;

/// Ends an extraction. Some causes have a text for the callback.
struct Failure : std::exception
{
    explicit Failure(const char* itsText = nullptr) : text(itsText) {}

    const char* text;
};

/// Whether the name, with '/' as its only separator, stays inside any folder that it is appended to.
bool staysInside(const std::string& name)
{
    const bool isAbsolute = name.starts_with('/') || name.find(":/") == 1;
    return !name.empty() && !isAbsolute && ('/' + name + '/').find("/../") == std::string::npos;
}

} // namespace

struct C7zReader::Entry
{
    /// With '/' for either separator.
    std::string name;
    std::uint64_t size;
    bool isFolder;
    bool isLink;
};

/// An open archive. Whatever is wrong with it is thrown as a Failure.
class C7zReader::Input
{
public:
    explicit Input(const std::string& path) : archive_(archive_read_new(), archive_read_free)
    {
        if (!archive_ || archive_read_support_format_7zip(archive_.get()) != ARCHIVE_OK)
            throw Failure(kOutOfMemory);
        WinFile file;
        if (file.open(path, FileAccess::Read, ShareMode::DenyNone) != BinaryFileOpenResult::Opened ||
            archive_read_open_filename(archive_.get(), path.c_str(), kReadBlockSize) != ARCHIVE_OK)
            throw Failure("can not open input file");
        if (!isIndexWithinLimits(file, kMaxEntries, kMaxUnpackedSize))
            throw Failure();
    }

    /// Nothing after the last one.
    std::optional<Entry> nextEntry()
    {
        // libarchive converts names to the locale's character set, and loses those that do not fit it.
        const ScopedUtf8Locale locale;
        archive_entry* header = nullptr;
        const int result = archive_read_next_header(archive_.get(), &header);
        if (result == ARCHIVE_EOF)
            return std::nullopt;
        const char* const name = result == ARCHIVE_OK ? archive_entry_pathname(header) : nullptr;
        if (!name)
            throw lastFailure();

        const auto type = archive_entry_filetype(header);
        Entry entry{name, static_cast<std::uint64_t>(archive_entry_size(header)), S_ISDIR(type), S_ISLNK(type)};
        std::ranges::replace(entry.name, '\\', '/');
        return entry;
    }

    /// The next piece of the current entry, valid until the next call; nothing after the last one.
    std::optional<std::string_view> nextBlock()
    {
        const void* bytes = nullptr;
        std::size_t count = 0;
        la_int64_t offset = 0;
        switch (archive_read_data_block(archive_.get(), &bytes, &count, &offset)) {
        case ARCHIVE_OK:
            return std::string_view(static_cast<const char*>(bytes), count);
        case ARCHIVE_EOF:
            return std::nullopt;
        case ARCHIVE_WARN:
            // To libarchive a wrong checksum is worth no more than a warning.
            throw Failure("CRC error");
        default:
            throw lastFailure();
        }
    }

private:
    static constexpr const char* kOutOfMemory = "can not allocate memory";

    Failure lastFailure() const
    {
        if (archive_errno(archive_.get()) == ENOMEM)
            return Failure(kOutOfMemory);
        if (archive_read_has_encrypted_entries(archive_.get()) > 0)
            return Failure("decoder doesn't support this archive");
        return Failure();
    }

    const std::unique_ptr<archive, int (*)(archive*)> archive_;
};

C7zReader::C7zReader() : C7zReader([] { return std::make_unique<WinFile>(); }) {}

bool C7zReader::extract(const std::string& archivePath, const std::string& outputFolder)
{
    try {
        Input input(archivePath);
        extractEntries(input, outputFolder.empty() ? "./" : withTrailingBackslash(outputFolder));
        return true;
    } catch (const Failure& failure) {
        if (failure.text)
            onError(failure.text);
        failed_ = true;
        return false;
    }
}

bool C7zReader::test(const std::string& archivePath)
{
    try {
        Input(archivePath).nextEntry();
        return true;
    } catch (const Failure&) {
        return false;
    }
}

void C7zReader::extractEntries(Input& input, const std::string& folder)
{
    std::size_t entries = 0;
    std::uint64_t room = kMaxUnpackedSize;
    while (const std::optional<Entry> entry = input.nextEntry()) {
        // The decoder never yields more than an entry's stated size.
        if (++entries > kMaxEntries || entry->size > room || entry->name.size() > kMaxNameLength)
            throw Failure();
        if (!staysInside(entry->name))
            throw Failure();
        room -= entry->size;

        if (entry->isFolder)
            createFolder(folder + entry->name);
        else if (!entry->isLink && (!callback_ || callback_->acceptFile(entry->name, entry->size)))
            extractFile(input, *entry, folder + entry->name);
    }
    if (entries == 0)
        throw Failure();
}

void C7zReader::extractFile(Input& input, const Entry& entry, const std::string& path)
{
    if (!createFolder(getFileDirectory(path)))
        return;
    const std::unique_ptr<IBinaryFile> file = outputFiles_();
    if (file->create(path, ShareMode::DenyNone) != BinaryFileOpenResult::Opened)
        return onOutputError("can not open output file");

    while (const std::optional<std::string_view> block = input.nextBlock()) {
        if (file->write(block->data(), block->size()) != std::ssize(*block))
            return onOutputError("can not write output file");
    }
    // Some file systems report a failed write only here, and the text would be cut short.
    if (!file->close())
        return onOutputError("can not close output file");
    if (callback_)
        callback_->onFileExtracted(entry.name);
}

bool C7zReader::createFolder(const std::string& path)
{
    const bool exists = zqtool3::FileSystemUtils::createDirectory(path);
    if (!exists)
        onOutputError("can not create dirrectory");
    return exists;
}

bool C7zReader::onError(const char* text)
{
    if (!callback_)
        return true;
    errorText_ = text;
    return callback_->onError(errorText_);
}

void C7zReader::onOutputError(const char* text)
{
    if (onError(text))
        throw Failure();
}

} // namespace ortivel::archiveReader
