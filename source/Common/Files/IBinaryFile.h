#pragma once

#include "Platform/Os/SharedFile.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace ortivel {

enum class BinaryFileOpenResult
{
    Opened = 0,
    Failed = 1,
    /// No permission, or the share modes of this opener and another conflict.
    AccessDenied = 2,
    /// The file, or a folder of its path, is missing.
    NotFound = 3,
};

/// The numbers appear in messages.
enum class BinaryFileError
{
    /// No file is open, or not for this access.
    BadDescriptor = 0,
    Other = 1,
    DiskFull = 2,
    FileTooLarge = 3,
    /// Fewer bytes than asked were read or written.
    ShortTransfer = 4,
    InvalidArgument = 5,
    None = 6,
};

enum class SeekOrigin
{
    Begin = 0,
    Current = 1,
    End = 2,
};

/// A binary file whose share mode holds across threads and processes. It belongs to one thread at a time, and its
/// destructor closes it. Failures are results, and getLastError() tells the cause.
class IBinaryFile
{
public:
    /// No write makes a file longer, so that every offset fits 32 bits.
    static constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();

    virtual ~IBinaryFile() = default;

    /// Like open() for reading and writing, and empties the file once its share mode holds.
    virtual BinaryFileOpenResult create(const std::string& path, ShareMode shareMode) = 0;

    /// Closes what was open first. FileAccess::ReadWrite creates a missing file, but no folder.
    virtual BinaryFileOpenResult open(const std::string& path, FileAccess access, ShareMode shareMode) = 0;

    /// False when the system reports a failure on closing, such as of writes that it had deferred until then, and
    /// getLastError() tells the cause; a success leaves the last error alone. The file is closed either way, and
    /// closing a closed file succeeds.
    virtual bool close() = 0;

    /// The outcome of the last create, open, seek, read, write or remove, or of a failed close. A failed create or
    /// open gives Other.
    virtual BinaryFileError getLastError() const = 0;

    /// The system's error number behind getLastError(), or 0.
    virtual int getLastSystemError() const = 0;

    /// The new position, or -1.
    virtual std::int64_t seek(std::int64_t offset, SeekOrigin origin) = 0;

    /// The number of bytes read, or -1. It is less than `count` only at the end of the file.
    virtual std::int64_t read(void* buffer, std::size_t count) = 0;

    /// The number of bytes written, or -1. A disk that fills up half way is a failure with DiskFull.
    virtual std::int64_t write(const void* buffer, std::size_t count) = 0;

    virtual bool isOpen() const = 0;

    /// As it was given; empty while closed.
    virtual std::string getPath() const = 0;

    /// -1 while closed.
    virtual std::int64_t getLength() const = 0;

    /// Deletes the file that is open, whatever its access, and leaves it open. A file that has taken its place at the
    /// path is never touched, so several readers may try at once. True when the path no longer names this file; false
    /// while another opener may write it, or when the system refuses.
    virtual bool remove() = 0;
};

} // namespace ortivel
