#include "Platform/Toolkit/sharedrwlock.h"

#include "Platform/Os/FileDescriptor.h"
#include "Platform/Os/retryFor.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace zqtool3 {

using ortivel::ByteLock;
using ortivel::FileDescriptor;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

/// The byte of the file that is the lock: shared by the processes that read, exclusive to one that writes.
constexpr int kHeldByte = 0;
/// Shared by the processes in which a writer waits.
constexpr int kWantedByte = 1;

using ThreadNumber = std::uint64_t;

/// Unlike a std::thread::id it is never given to a later thread, which matters since a lock may outlive its taker.
ThreadNumber thisThread()
{
    static std::atomic<ThreadNumber> last{0};
    thread_local const ThreadNumber number = ++last;
    return number;
}

} // namespace

/// All that one process holds and wants of one lock file, on a single descriptor. No operation waits; the caller holds
/// `mutex`, and a failure of the system is thrown.
class sharedrwlock::ProcessLock
{
public:
    static std::shared_ptr<ProcessLock> of(const std::string& path);

    explicit ProcessLock(std::unique_ptr<FileDescriptor> file) : file_(std::move(file)) {}

    bool tryRead(milliseconds courtesy)
    {
        if (writer_ && *writer_ != thisThread())
            return false;
        if (!writer_ && readers_ == 0) {
            if (standsBack(courtesy) || !file_->tryLock(kHeldByte, ByteLock::Shared))
                return false;
            standingBackSince_.reset();
        }
        ++readers_;
        return true;
    }

    void freeRead()
    {
        if (readers_ == 1 && !writer_)
            file_->tryLock(kHeldByte, ByteLock::None);
        --readers_;
    }

    /// On success the caller's `ownReads` read locks are gone.
    bool tryWrite(int ownReads)
    {
        if (writer_ || readers_ != ownReads || !file_->tryLock(kHeldByte, ByteLock::Exclusive))
            return false;
        readers_ = 0;
        writer_ = thisThread();
        return true;
    }

    void freeWrite(int readsToKeep)
    {
        file_->tryLock(kHeldByte, readers_ + readsToKeep > 0 ? ByteLock::Shared : ByteLock::None);
        readers_ += readsToKeep;
        writer_.reset();
    }

    void addWaitingWriter()
    {
        if (waitingWriters_ == 0)
            file_->tryLock(kWantedByte, ByteLock::Shared);
        ++waitingWriters_;
    }

    void removeWaitingWriter()
    {
        if (--waitingWriters_ == 0)
            file_->tryLock(kWantedByte, ByteLock::None);
    }

    std::mutex mutex;

private:
    bool standsBack(milliseconds courtesy)
    {
        if (waitingWriters_ == 0 && !file_->isLockedByOthers(kWantedByte))
            return false;
        const auto now = steady_clock::now();
        if (!standingBackSince_)
            standingBackSince_ = now;
        return now - *standingBackSince_ < courtesy;
    }

    const std::unique_ptr<FileDescriptor> file_;
    int readers_ = 0;
    std::optional<ThreadNumber> writer_;
    int waitingWriters_ = 0;
    std::optional<steady_clock::time_point> standingBackSince_;
};

std::shared_ptr<sharedrwlock::ProcessLock> sharedrwlock::ProcessLock::of(const std::string& path)
{
    // A forked child inherits the map, and must not take its parent's locks for its own.
    using Key = std::pair<pid_t, ortivel::FileId>;
    static std::mutex openMutex;
    static std::map<Key, std::weak_ptr<ProcessLock>> open;

    auto file = std::make_unique<FileDescriptor>(path, O_RDWR | O_CREAT);
    const Key key(getpid(), file->status().id);

    const std::lock_guard lock(openMutex);
    std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<ProcessLock> process = open[key].lock();
    if (!process)
        open[key] = process = std::make_shared<ProcessLock>(std::move(file));
    return process;
}

sharedrwlock::~sharedrwlock()
{
    freeWrite();
    while (freeRead() == Status::Ok) {
    }
}

bool sharedrwlock::init(const std::string& path)
{
    if (process_)
        return false;
    try {
        process_ = ProcessLock::of(path);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

/// Runs a step under the process's mutex, again and again while it returns TimedOut and there is time left.
template <class Step>
sharedrwlock::Status sharedrwlock::locked(Step step, milliseconds timeout)
{
    if (!process_)
        return Status::Failed;
    try {
        Status status = Status::TimedOut;
        ortivel::retryFor(timeout, [&] {
            const std::lock_guard lock(process_->mutex);
            status = step();
            return status != Status::TimedOut;
        });
        return status;
    } catch (const std::system_error&) {
        return Status::Failed;
    }
}

sharedrwlock::Status sharedrwlock::lockRead(milliseconds timeout)
{
    const auto tryRead = [this] {
        if (!process_->tryRead(courtesy_))
            return Status::TimedOut;
        ++reads_;
        return Status::Ok;
    };
    return locked(tryRead, timeout);
}

sharedrwlock::Status sharedrwlock::lockWrite(milliseconds timeout)
{
    return waitToWrite(timeout, 0);
}

sharedrwlock::Status sharedrwlock::upgradeToLockWrite(milliseconds timeout)
{
    return waitToWrite(timeout, 1);
}

sharedrwlock::Status sharedrwlock::upgradeToLockRead(milliseconds)
{
    return leaveWrite(1);
}

sharedrwlock::Status sharedrwlock::freeRead()
{
    return locked([this] {
        if (reads_ == 0)
            return Status::NotHeld;
        process_->freeRead();
        --reads_;
        return Status::Ok;
    });
}

sharedrwlock::Status sharedrwlock::freeWrite()
{
    return leaveWrite(0);
}

sharedrwlock::Status sharedrwlock::waitToWrite(milliseconds timeout, int ownReads)
{
    bool waiting = false;
    const auto tryWrite = [&] {
        if (reads_ < ownReads)
            return Status::NotHeld;
        if (process_->tryWrite(ownReads)) {
            reads_ -= ownReads;
            writes_ = true;
            return Status::Ok;
        }
        if (!waiting)
            process_->addWaitingWriter();
        waiting = true;
        return Status::TimedOut;
    };

    const Status status = locked(tryWrite, timeout);
    if (waiting) {
        locked([this] {
            process_->removeWaitingWriter();
            return Status::Ok;
        });
    }
    return status;
}

sharedrwlock::Status sharedrwlock::leaveWrite(int readsToKeep)
{
    return locked([&] {
        if (!writes_)
            return Status::NotHeld;
        process_->freeWrite(readsToKeep);
        reads_ += readsToKeep;
        writes_ = false;
        return Status::Ok;
    });
}

} // namespace zqtool3
