#pragma once

#include "Common/Locking/IGlobalLock.h"
#include "Common/Timeouts/ICancelController.h"

namespace ortivel {

/// Holds the cache lock, or nothing. It may be moved to another thread and freed there.
class GlobalLockGuard
{
public:
    enum class Mode
    {
        Read,
        Write,
    };

    GlobalLockGuard() = default;

    /// Takes over a lock that was already obtained.
    GlobalLockGuard(IGlobalLock& lock, Mode mode) : lock_(&lock), mode_(mode) {}

    GlobalLockGuard(GlobalLockGuard&& other) noexcept;
    GlobalLockGuard& operator=(GlobalLockGuard&& other) noexcept;
    ~GlobalLockGuard() { unlock(); }

    explicit operator bool() const { return lock_ != nullptr; }

    void unlock();

    /// Waits a second for the other readers to leave; false when they do not, and the read lock stays.
    bool upgradeToWrite();

    /// Lets no other writer in between.
    bool downgradeToRead();

private:
    IGlobalLock* lock_ = nullptr;
    Mode mode_ = Mode::Read;
};

/// Tries for 30 seconds, or until the task is cancelled; the guard is empty when that was not enough.
GlobalLockGuard lockReadWithRetry(IGlobalLock& lock, const ICancelController* task = nullptr);

/// The same for writing, for 60 seconds. The caller holds no read lock.
GlobalLockGuard lockWriteWithRetry(IGlobalLock& lock, const ICancelController* task = nullptr);

/// lockReadWithRetry() as tasks use it: failure is an OrtivelException with ErrorCode::CacheLockTimeout.
GlobalLockGuard requireReadLock(IGlobalLock& lock, const ICancelController* task = nullptr);

} // namespace ortivel
