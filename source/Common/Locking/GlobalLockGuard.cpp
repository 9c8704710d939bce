/*
 * Obtains a global lock in short attempts and frees it once, in the mode in which it is held. The
 * retry functions return a guard that is empty on failure, and requireReadLock() turns that into
 * an exception. Moving a guard hands over the duty to free the lock.
 */
#include "Common/Locking/GlobalLockGuard.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

#include <utility>

namespace ortivel {

namespace {

constexpr std::chrono::milliseconds kAttemptTimeout{1000};
constexpr int kReadAttempts = 30;
constexpr int kWriteAttempts = 60;

GlobalLockGuard lockWithRetry(IGlobalLock& lock, GlobalLockGuard::Mode mode, int attempts,
                              const ICancelController* task)
{
    // Cancellation is checked before each attempt, so a task that is already cancelled gets an
    // empty guard without trying. Waiting in slices of a second lets a later cancellation be
    // noticed in between.
    for (; attempts > 0 && !(task && task->isCancelled()); --attempts) {
        if (mode == GlobalLockGuard::Mode::Read ? lock.lockRead(kAttemptTimeout) : lock.lockWrite(kAttemptTimeout))
            return {lock, mode};
    }
    return {};
}

} // namespace

GlobalLockGuard::GlobalLockGuard(GlobalLockGuard&& other) noexcept
    : lock_(std::exchange(other.lock_, nullptr)), mode_(other.mode_)
{}

GlobalLockGuard& GlobalLockGuard::operator=(GlobalLockGuard&& other) noexcept
{
    // The lock held so far is freed here, after the right-hand side was evaluated. Assigning a
    // newly obtained lock therefore obtains it while the old one is still held.
    unlock();
    lock_ = std::exchange(other.lock_, nullptr);
    mode_ = other.mode_;
    return *this;
}

void GlobalLockGuard::unlock()
{
    // Emptied first, so a second call or the destructor frees nothing again.
    IGlobalLock* const lock = std::exchange(lock_, nullptr);
    if (!lock)
        return;
    if (mode_ == Mode::Read)
        lock->freeRead();
    else
        lock->freeWrite();
}

bool GlobalLockGuard::upgradeToWrite()
{
    // An empty guard also gives true, so true alone does not prove that a lock is held. mode_
    // changes only after success, because unlock() chooses the way to free by it.
    if (lock_ && mode_ == Mode::Read && !lock_->upgradeToLockWrite(kAttemptTimeout))
        return false;
    mode_ = Mode::Write;
    return true;
}

bool GlobalLockGuard::downgradeToRead()
{
    if (lock_ && mode_ == Mode::Write && !lock_->upgradeToLockRead(kAttemptTimeout))
        return false;
    mode_ = Mode::Read;
    return true;
}

GlobalLockGuard lockReadWithRetry(IGlobalLock& lock, const ICancelController* task)
{
    return lockWithRetry(lock, GlobalLockGuard::Mode::Read, kReadAttempts, task);
}

GlobalLockGuard lockWriteWithRetry(IGlobalLock& lock, const ICancelController* task)
{
    return lockWithRetry(lock, GlobalLockGuard::Mode::Write, kWriteAttempts, task);
}

GlobalLockGuard requireReadLock(IGlobalLock& lock, const ICancelController* task)
{
    GlobalLockGuard guard = lockReadWithRetry(lock, task);
    // A cancelled task ends up here too, with the same error as a timeout.
    if (!guard)
        throw OrtivelException(formatStorageTooSlow(), ErrorCode::CacheLockTimeout);
    return guard;
}

} // namespace ortivel
