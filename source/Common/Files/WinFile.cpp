/*
 * Carries out file operations on a SharedFile and turns its system errors into results. seek(),
 * read(), write() and remove() run inside attempt(), which fails them while no file is open.
 * create() and open() report failures through failOpening(), which leaves the file closed. Reads
 * and writes start at position_, which advance() then moves on.
 */
#include "Common/Files/WinFile.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace ortivel {
namespace {

constexpr std::int64_t kFailed = -1;

BinaryFileError classify(int systemError)
{
    switch (systemError) {
    case EBADF:
        return BinaryFileError::BadDescriptor;
    case EINVAL:
    case EFAULT:
        return BinaryFileError::InvalidArgument;
    case EFBIG:
        return BinaryFileError::FileTooLarge;
    case ENOSPC:
    case EDQUOT:
        return BinaryFileError::DiskFull;
    default:
        return BinaryFileError::Other;
    }
}

} // namespace

/// Runs an operation on the open file, and turns its failure into the last error.
template <class Operation>
std::int64_t WinFile::attempt(Operation operation)
{
    try {
        if (!file_)
            throwSystemError(EBADF);
        // Cleared before the operation runs, so that an error it sets without throwing, such as
        // ShortTransfer, survives.
        setError(BinaryFileError::None, 0);
        return operation();
    } catch (const std::system_error& e) {
        setError(classify(e.code().value()), e.code().value());
        return kFailed;
    }
}

BinaryFileOpenResult WinFile::create(const std::string& path, ShareMode shareMode)
{
    const BinaryFileOpenResult result = open(path, FileAccess::ReadWrite, shareMode);
    try {
        // After a failed open() file_ is empty, so nothing is truncated and the failure is passed
        // on.
        if (file_)
            file_->truncate();
        return result;
    } catch (const std::system_error& e) {
        return failOpening(e.code().value());
    }
}

BinaryFileOpenResult WinFile::open(const std::string& path, FileAccess access, ShareMode shareMode)
{
    try {
        // emplace() destroys the earlier file before it opens the new one, so the earlier one is
        // gone even when this fails.
        file_.emplace(path, access, shareMode);
    } catch (const std::system_error& e) {
        return failOpening(e.code().value());
    }
    position_ = 0;
    setError(BinaryFileError::None, 0);
    return BinaryFileOpenResult::Opened;
}

std::int64_t WinFile::seek(std::int64_t offset, SeekOrigin origin)
{
    return attempt([&] {
        const std::int64_t base = origin == SeekOrigin::Begin ? 0
                                  : origin == SeekOrigin::End ? file_->size()
                                                              : position_;
        // Written this way, the check itself cannot overflow, as base + offset could. At position
        // 10 an offset of -10 gives 0, while -11 is refused and the position stays.
        if (offset >= -base && offset <= kMaxLength - base)
            return position_ = base + offset;
        // Set directly, because a thrown EINVAL would be classified as InvalidArgument.
        setError(BinaryFileError::Other, EINVAL);
        return kFailed;
    });
}

std::int64_t WinFile::read(void* buffer, std::size_t count)
{
    return attempt([&] { return advance(file_->read(position_, buffer, count), count); });
}

std::int64_t WinFile::write(const void* buffer, std::size_t count)
{
    return attempt([&] {
        // Position 2147483640 leaves room for 7 bytes, so 8 are refused before any is written.
        // cmp_greater() keeps a negative difference from turning into a huge unsigned number.
        if (std::cmp_greater(count, kMaxLength - position_))
            throwSystemError(EFBIG);
        return advance(file_->write(position_, buffer, count), count);
    });
}

std::int64_t WinFile::getLength() const
{
    // The last error stays as it was, even when the size cannot be read.
    try {
        return file_ ? file_->size() : kFailed;
    } catch (const std::system_error&) {
        return kFailed;
    }
}

bool WinFile::remove()
{
    const auto unlink = [this] {
        file_->remove();
        return 0;
    };
    return attempt(unlink) != kFailed;
}

bool WinFile::close()
{
    if (!file_)
        return true;
    try {
        file_->close();
        file_.reset();
        return true;
    } catch (const std::system_error& e) {
        file_.reset();
        setError(classify(e.code().value()), e.code().value());
        return false;
    }
}

BinaryFileOpenResult WinFile::failOpening(int systemError)
{
    // Closing may set an error of its own, so it comes before setError().
    close();
    setError(BinaryFileError::Other, systemError);
    if (systemError == ENOENT)
        return BinaryFileOpenResult::NotFound;
    return systemError == EACCES ? BinaryFileOpenResult::AccessDenied : BinaryFileOpenResult::Failed;
}

std::int64_t WinFile::advance(std::size_t done, std::size_t asked)
{
    // A short transfer still returns its count: reading 100 bytes at position 50 of a 120-byte
    // file gives 70, sets ShortTransfer and moves the position to 120.
    if (done < asked)
        setError(BinaryFileError::ShortTransfer, 0);
    position_ += static_cast<std::int64_t>(done);
    return static_cast<std::int64_t>(done);
}

void WinFile::setError(BinaryFileError error, int systemError)
{
    lastError_ = error;
    lastSystemError_ = systemError;
}

} // namespace ortivel
