#include "Platform/Os/SharedFile.h"

#include "Platform/Os/retryFor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace ortivel {
namespace {

/// An opener declares itself by shared locks on these bytes, the only kind that a read-only descriptor can take.
enum Mark
{
    Reads,
    Writes,
    DeniesReading,
    DeniesWriting,
};

/// Makes the few calls that open and claim a file of a folder, or check and unlink one, a single step for everyone who
/// does the same there.
class FolderGate
{
public:
    explicit FolderGate(const std::filesystem::path& file)
        : folder_(file.has_parent_path() ? file.parent_path().string() : ".", O_RDONLY | O_DIRECTORY)
    {
        if (!retryFor(kPatience, [this] { return tryEnter(); }))
            throwSystemError(EACCES);
    }

    ~FolderGate() { flock(folder_.get(), LOCK_UN); }

private:
    // Only a process that was suspended inside the gate keeps it for long.
    static constexpr std::chrono::seconds kPatience{10};

    bool tryEnter() const
    {
        if (flock(folder_.get(), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            throwSystemError();
        return false;
    }

    const FileDescriptor folder_;
};

/// Repeats `step`, which is told how many bytes are done, until all are or it moves none.
template <class Step>
std::size_t transferAll(std::size_t count, Step step)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t moved = TEMP_FAILURE_RETRY(step(done));
        if (moved < 0)
            throwSystemError();
        if (moved == 0)
            break;
        done += moved;
    }
    return done;
}

} // namespace

SharedFile::SharedFile(std::string path, FileAccess access, ShareMode shareMode) : path_(std::move(path))
{
    // Whoever deletes the file without opening it does not pass the gate, and may get in between.
    constexpr int kAttempts = 16;

    const FolderGate gate(path_);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        file_.emplace(path_, access == FileAccess::ReadWrite ? O_RDWR | O_CREAT : O_RDONLY);
        const FileStatus status = file_->status();
        if (status.isDirectory)
            throwSystemError(EISDIR);
        id_ = status.id;
        claim(access, shareMode);
        if (isAtPath())
            return;
    }
    throwSystemError(EACCES);
}

void SharedFile::claim(FileAccess access, ShareMode shareMode)
{
    const struct
    {
        bool applies;
        Mark mark;
        Mark opposite;
    } claims[] = {
        {true, Reads, DeniesReading},
        {access == FileAccess::ReadWrite, Writes, DeniesWriting},
        {shareMode == ShareMode::DenyReadWrite, DeniesReading, Reads},
        {shareMode != ShareMode::DenyNone, DeniesWriting, Writes},
    };
    for (const auto& [applies, mark, opposite] : claims) {
        if (applies && (!file_->tryLock(mark, ByteLock::Shared) || file_->isLockedByOthers(opposite))) {
            // Inside the gate, or the next opener would be refused by the marks of one who failed.
            file_.reset();
            throwSystemError(EACCES);
        }
    }
}

bool SharedFile::isAtPath() const
{
    struct stat status = {};
    if (stat(path_.c_str(), &status) == 0)
        return FileId{status.st_dev, status.st_ino} == id_;
    if (errno != ENOENT)
        throwSystemError();
    return false;
}

void SharedFile::truncate()
{
    if (size() > 0 && TEMP_FAILURE_RETRY(ftruncate(file_->get(), 0)) != 0)
        throwSystemError();
}

std::size_t SharedFile::read(std::int64_t offset, void* buffer, std::size_t count)
{
    return transferAll(count, [&](std::size_t done) {
        return pread(file_->get(), static_cast<char*>(buffer) + done, count - done, offset + done);
    });
}

std::size_t SharedFile::write(std::int64_t offset, const void* buffer, std::size_t count)
{
    return transferAll(count, [&](std::size_t done) {
        return pwrite(file_->get(), static_cast<const char*>(buffer) + done, count - done, offset + done);
    });
}

void SharedFile::remove()
{
    if (!isAtPath()) // Also when the folder has gone, and the gate with it.
        return;
    const FolderGate gate(path_);
    if (!isAtPath())
        return;
    if (file_->isLockedByOthers(Writes))
        throwSystemError(EACCES);
    if (unlink(path_.c_str()) != 0 && errno != ENOENT)
        throwSystemError();
}

} // namespace ortivel
