#pragma once

#include "Platform/Os/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ortivel {

enum class FileAccess
{
    Read = 0,
    /// Creates a missing file.
    ReadWrite = 1,
};

/// What the other openers of a file may not do meanwhile.
enum class ShareMode
{
    DenyNone = 0,
    DenyWrite = 1,
    DenyReadWrite = 2,
};

/// An open file whose share mode holds against every other SharedFile, in any thread or process.
/// Failures are thrown as std::system_error.
class SharedFile
{
public:
    /// Fails with EACCES when another opener denies this access, or has an access that this one denies. To other
    /// openers, creating the file and claiming it are one step.
    SharedFile(std::string path, FileAccess access, ShareMode shareMode);

    const std::string& path() const { return path_; }
    std::int64_t size() const { return file_->status().size; }
    void truncate();

    /// Returns fewer bytes than asked only at the end of the file.
    std::size_t read(std::int64_t offset, void* buffer, std::size_t count);

    /// Goes on after a partial write, so that the cause of one is thrown.
    std::size_t write(std::int64_t offset, const void* buffer, std::size_t count);

    /// Closes the file now, and throws what the system reports, such as a failure of writes that it had deferred. The
    /// file is closed either way, and nothing but the destructor may follow.
    void close() { file_->close(); }

    /// Unlinks the path if it still names this file. Fails with EACCES while another opener may write the file.
    void remove();

private:
    void claim(FileAccess access, ShareMode shareMode);
    bool isAtPath() const;

    const std::string path_;
    std::optional<FileDescriptor> file_;
    FileId id_{};
};

} // namespace ortivel
