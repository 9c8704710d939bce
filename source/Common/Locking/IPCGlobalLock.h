/*
 * Adapts the toolkit's file-backed read/write lock to the cache lock interface. Each timed call
 * passes its timeout on unchanged and turns the returned status into a bool.
 */
#pragma once

#include "Common/Locking/IGlobalLock.h"
#include "Platform/Toolkit/sharedrwlock.h"

#include <stdexcept>
#include <string>

namespace ortivel {

/// The cache lock over a lock file.
class IPCGlobalLock final : public IGlobalLock
{
public:
    /// Throws std::runtime_error when the file cannot be opened or created.
    explicit IPCGlobalLock(const std::string& lockFilePath)
    {
        // A failed init ends construction, so the methods below can use lock_ without checking it.
        if (!lock_.init(lockFilePath))
            throw std::runtime_error("Global lock initialization failed");
    }

    bool lockRead(std::chrono::milliseconds timeout) override { return lock_.lockRead(timeout) == kOk; }
    void freeRead() override { lock_.freeRead(); }
    bool upgradeToLockWrite(std::chrono::milliseconds timeout) override
    {
        return lock_.upgradeToLockWrite(timeout) == kOk;
    }
    bool lockWrite(std::chrono::milliseconds timeout) override { return lock_.lockWrite(timeout) == kOk; }
    void freeWrite() override { lock_.freeWrite(); }
    bool upgradeToLockRead(std::chrono::milliseconds timeout) override
    {
        return lock_.upgradeToLockRead(timeout) == kOk;
    }

private:
    // The one status that counts as obtained. Callers see false for each other status and cannot
    // tell a timeout from an error.
    static constexpr auto kOk = zqtool3::sharedrwlock::Status::Ok;

    zqtool3::sharedrwlock lock_;
};

} // namespace ortivel
