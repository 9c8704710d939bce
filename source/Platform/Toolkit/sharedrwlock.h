#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace zqtool3 {

/// A read/write lock that all objects initialised on one file share, in this process and in others.
///
/// It belongs to no thread: what one thread took, another may free. A holder that dies, or whose object is destroyed,
/// frees what it held. Every operation but init() is safe from any thread.
///
/// A waiting writer goes before new readers, with two exceptions that let a reader's or writer's callback query: a
/// process that already reads, through whichever object, gets another read lock at once, and so does the thread that
/// took the write lock.
class sharedrwlock
{
public:
    enum class Status
    {
        Ok = 0,
        TimedOut,
        /// The object does not hold the lock that the operation frees or converts.
        NotHeld,
        /// The object is not initialised, or the system refuses locks on the file.
        Failed,
    };

    static constexpr std::chrono::seconds kDefaultCourtesy{10};

    /// Readers stand back for a waiting writer no longer than `courtesy`, so that a writer stuck behind one long
    /// reader does not make every other process fail.
    explicit sharedrwlock(std::chrono::milliseconds courtesy = kDefaultCourtesy) : courtesy_(courtesy) {}
    sharedrwlock(const sharedrwlock&) = delete;
    sharedrwlock& operator=(const sharedrwlock&) = delete;
    ~sharedrwlock();

    /// Opens the lock file, creating it when missing. False when that fails or was done before.
    bool init(const std::string& path);

    Status lockRead(std::chrono::milliseconds timeout);

    /// Waits for every holder, the caller's own locks included.
    Status lockWrite(std::chrono::milliseconds timeout);

    /// Turns one read lock into the write lock once it is the only one. A failure keeps the read lock, so of two
    /// readers that upgrade together at least one times out.
    Status upgradeToLockWrite(std::chrono::milliseconds timeout);

    /// Turns the write lock into a read lock, with no gap for another writer. It never has to wait.
    Status upgradeToLockRead(std::chrono::milliseconds timeout);

    Status freeRead();

    /// Read locks that were taken under the write lock stay held.
    Status freeWrite();

private:
    class ProcessLock;

    template <class Step>
    Status locked(Step step, std::chrono::milliseconds timeout = {});

    Status waitToWrite(std::chrono::milliseconds timeout, int ownReads);
    Status leaveWrite(int readsToKeep);

    const std::chrono::milliseconds courtesy_;
    std::shared_ptr<ProcessLock> process_;

    // This object's part of what the process holds, under the mutex of `process_`.
    int reads_ = 0;
    bool writes_ = false;
};

} // namespace zqtool3
