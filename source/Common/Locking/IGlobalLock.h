#pragma once

#include <chrono>

namespace ortivel {

/// The read/write lock of one cache, shared by all its threads and processes. Tasks and queries read; cleaning,
/// removal, repair, upgrades and changes of the limit write. Each `bool` tells whether the lock was obtained in time;
/// after a failure the caller holds what it held before.
class IGlobalLock
{
public:
    virtual ~IGlobalLock() = default;

    virtual bool lockRead(std::chrono::milliseconds timeout) = 0;
    virtual void freeRead() = 0;
    virtual bool upgradeToLockWrite(std::chrono::milliseconds timeout) = 0;
    virtual bool lockWrite(std::chrono::milliseconds timeout) = 0;
    virtual void freeWrite() = 0;
    virtual bool upgradeToLockRead(std::chrono::milliseconds timeout) = 0;
};

} // namespace ortivel
