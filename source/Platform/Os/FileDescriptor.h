#pragma once

#include <cerrno>
#include <compare>
#include <cstdint>
#include <string>
#include <system_error>

namespace ortivel {

/// Tells files apart whatever their names. It stays unique for as long as the file is open.
struct FileId
{
    std::uint64_t device;
    std::uint64_t inode;

    auto operator<=>(const FileId&) const = default;
};

struct FileStatus
{
    FileId id;
    std::int64_t size;
    bool isDirectory;
};

enum class ByteLock
{
    None,
    Shared,
    Exclusive,
};

/// An open, close-on-exec descriptor. Failures are thrown as std::system_error.
///
/// Its locks on single bytes belong to this object, not to the thread or the process: they conflict with those of any
/// other descriptor, and go when the object or the process does.
class FileDescriptor
{
public:
    /// `flags` are those of open(2).
    FileDescriptor(const std::string& path, int flags);
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return descriptor_; }
    FileStatus status() const;

    /// Takes, converts or drops the lock on a byte in one step. False, with nothing changed, when another's is in the
    /// way.
    bool tryLock(int byte, ByteLock lock);

    bool isLockedByOthers(int byte) const;

    /// Gives up the locks and the descriptor now. Throws when the system reports a failure, such as of writes that it
    /// had deferred until the close; the descriptor is closed all the same. Nothing but the destructor may follow.
    void close();

private:
    /// The error number of closing, or 0.
    int release() noexcept;

    int descriptor_;
    bool mayHoldLocks_ = false;
};

[[noreturn]] void throwSystemError(int error = errno);

} // namespace ortivel
