#pragma once

#include <cstdint>
#include <string>

namespace ortivel::archiveReader {

/// Follows an extraction, on the extracting thread. The defaults are what a reader does without one.
class IArchiveReaderCallback
{
public:
    virtual ~IArchiveReaderCallback() = default;

    /// False skips the file.
    virtual bool acceptFile(const std::string& /*name*/, std::uint64_t /*size*/) { return true; }

    virtual void onFileExtracted(const std::string& /*name*/) {}

    /// True stops the extraction. False goes on with the next entry, if only a file or folder could not be written.
    virtual bool onError(const std::string& /*text*/) { return true; }
};

enum class ArchiveType
{
    SevenZip = 1,
};

/// Unpacks archives that are not to be trusted. It belongs to one thread at a time.
class IArchiveReader
{
public:
    virtual ~IArchiveReader() = default;

    /// The callback is not owned and may be null.
    virtual void setCallback(IArchiveReaderCallback* callback) = 0;
    virtual IArchiveReaderCallback* getCallback() const = 0;

    /// Writes the files and folders into the folder, which is created when missing and is the current one when empty.
    /// Links are left out. False for an archive that is damaged, has no entries, exceeds the reader's limits, or names
    /// a place outside the folder; what was written until then stays.
    virtual bool extract(const std::string& archivePath, const std::string& outputFolder) = 0;

    /// Whether the archive's index can be read.
    virtual bool test(const std::string& archivePath) = 0;

    /// Whether an extraction has failed.
    virtual bool failed() const = 0;

    /// The last text that was given to the callback.
    virtual const std::string& getErrorText() const = 0;

    virtual ArchiveType getType() const = 0;
};

} // namespace ortivel::archiveReader
