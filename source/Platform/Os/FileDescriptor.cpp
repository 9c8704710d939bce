#include "Platform/Os/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ortivel {
namespace {

using LockRange = struct flock;

// The host's umask narrows this.
constexpr mode_t kReadWriteForAll = 0666;
constexpr int kToTheEnd = 0;

LockRange lockRange(ByteLock lock, int start, int length)
{
    LockRange range{};
    range.l_type = lock == ByteLock::None ? F_UNLCK : lock == ByteLock::Shared ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

int openFile(const std::string& path, int flags)
{
    const auto descriptor = TEMP_FAILURE_RETRY(open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, kReadWriteForAll));
    if (descriptor < 0)
        throwSystemError();
    return static_cast<int>(descriptor);
}

} // namespace

FileDescriptor::FileDescriptor(const std::string& path, int flags) : descriptor_(openFile(path, flags)) {}

FileDescriptor::~FileDescriptor()
{
    release();
}

void FileDescriptor::close()
{
    if (const int error = release())
        throwSystemError(error);
}

int FileDescriptor::release() noexcept
{
    if (descriptor_ < 0)
        return 0;
    // Closing would not free the locks while a child that the host has forked still has a copy of the descriptor.
    LockRange everything = lockRange(ByteLock::None, 0, kToTheEnd);
    if (mayHoldLocks_)
        fcntl(descriptor_, F_OFD_SETLK, &everything);
    // Not retried: the descriptor is gone even when the call was interrupted, and its number may be another's by now.
    const int result = ::close(std::exchange(descriptor_, -1));
    return result == 0 ? 0 : errno;
}

FileStatus FileDescriptor::status() const
{
    struct stat found = {};
    if (fstat(descriptor_, &found) != 0)
        throwSystemError();
    return {{found.st_dev, found.st_ino}, found.st_size, S_ISDIR(found.st_mode)};
}

bool FileDescriptor::tryLock(int byte, ByteLock lock)
{
    mayHoldLocks_ = true;
    LockRange range = lockRange(lock, byte, 1);
    if (TEMP_FAILURE_RETRY(fcntl(descriptor_, F_OFD_SETLK, &range)) == 0)
        return true;
    if (errno != EAGAIN && errno != EACCES)
        throwSystemError();
    return false;
}

bool FileDescriptor::isLockedByOthers(int byte) const
{
    LockRange range = lockRange(ByteLock::Exclusive, byte, 1);
    if (TEMP_FAILURE_RETRY(fcntl(descriptor_, F_OFD_GETLK, &range)) != 0)
        throwSystemError();
    return range.l_type != F_UNLCK;
}

void throwSystemError(int error)
{
    throw std::system_error(error, std::generic_category());
}

} // namespace ortivel
