#pragma once

#include "Common/Locking/GlobalLockGuard.h"
#include "Common/Timeouts/OperationTimeoutController.h"
#include "Slices/ISlicesIterator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ortivel {

/// The space reservation of one prepare task.
struct OperationContext
{
    /// Set once by a reservation that succeeds; 0 when there is no limit to reserve against.
    std::optional<int> operationId;

    /// The manager's note of when the reservation lapses, after which its id may be another's; 0 once it is released.
    mutable std::atomic<double> expireDate{0.0};

    /// Taken by the one reservation that a context serves, or by a cancel that comes first.
    std::atomic<bool> claimed{false};

    CancelSQLiteRetriesController cancelled;
};

/// A slice that was just stored, and the offset in its history file just past its bars.
struct StoredSlice
{
    SlicePtr slice;
    int fileSize;
};

/// Keeps the cache within its limit: it knows each history file's size and last use, and the space that downloads have
/// reserved, across processes. Safe from any thread; failures are OrtivelExceptions.
class ILifetimeManager
{
public:
    virtual ~ILifetimeManager() = default;

    virtual std::unique_ptr<OperationContext> createOperationContext() = 0;

    /// Reserves the bytes, cleaning away the least recently used files if it must. The caller holds no cache lock. The
    /// result holds the read lock; it is empty when the limit leaves no room or the operation was cancelled.
    virtual GlobalLockGuard reserveSpaceSync(OperationContext& context, std::int64_t requiredBytes, IGlobalLock& lock,
                                             IOperationTimeoutController* busy) = 0;

    /// Makes a running reservation stop soon, and a later one fail at once. It does not wait.
    virtual void cancelOperation(OperationContext& context) = 0;

    /// Lowers the reservation by bytes that were written, and renews it.
    virtual void consumeReservedSpace(const OperationContext& context, int bytes,
                                      IOperationTimeoutController* busy) = 0;

    /// Gives back what is left of the reservation, if there is one. When the database fails, it is left to expire.
    virtual void releaseOperation(const OperationContext& context, IOperationTimeoutController* busy) = 0;

    /// Marks the slices' files as just used.
    virtual void touchSlices(const SliceList& slices, IOperationTimeoutController* busy) = 0;

    virtual void registerSlices(const std::vector<StoredSlice>& slices, IOperationTimeoutController* busy) = 0;
    virtual void registerSlice(const StoredSlice& slice, IOperationTimeoutController* busy) = 0;

    /// Forgets the one file that holds these slices.
    virtual void removeSlices(const SliceList& fileSlices, IOperationTimeoutController* busy) = 0;

    /// Below 1 there is no limit. The caller holds the write lock.
    virtual void setStorageLimit(std::int64_t limit, IOperationTimeoutController* busy) = 0;
    virtual std::int64_t getStorageLimit(IOperationTimeoutController* busy) = 0;

    /// The registered size of the files whose first slice the ascending walk covers.
    virtual std::int64_t getDataSize(ISlicesIterator& slices, IOperationTimeoutController* busy) = 0;
};

} // namespace ortivel
