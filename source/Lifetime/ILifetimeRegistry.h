#pragma once

#include "Lifetime/ILifetimeManager.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ortivel {

/// The present moment as a UTC OLE date.
using LifetimeClock = std::function<double()>;

/// Space set aside for one download. Without a limit there is no row, and both fields are 0.
struct Reservation
{
    int operationId = 0;

    /// Ids are given out again once their row has gone, so the id names this reservation only until then.
    double expireDate = 0.0;

    bool hasRow() const { return expireDate > 0.0; }
};

/// Receives a file's first slice and its registered size; answers false to end the listing. It may write to the
/// registry.
using LifetimeRegistryCleanEnumeratorCallback = std::function<bool(const StoredSlice&)>;

/// The size and last use of each history file, the reservations and the limit. Safe from any thread and between
/// processes; failures are OrtivelExceptions. A limit below 1 is no limit.
class ILifetimeRegistry
{
public:
    virtual ~ILifetimeRegistry() = default;

    /// Nothing when the used space and the required bytes together exceed the limit.
    virtual std::optional<Reservation> reserveSpace(std::int64_t requiredBytes, std::int64_t limit,
                                                    IOperationTimeoutController* busy) = 0;

    /// Returns the reservation renewed, or one without a row when it had expired.
    virtual Reservation consumeReservedSpace(const Reservation& reservation, int bytes,
                                             IOperationTimeoutController* busy) = 0;

    virtual void releaseOperation(const Reservation& reservation, IOperationTimeoutController* busy) = 0;
    virtual void purgeExpiredOperations(IOperationTimeoutController* busy) = 0;

    /// A file that was never registered stays so.
    virtual void touchSlices(const SliceList& slices, IOperationTimeoutController* busy) = 0;

    /// Each file keeps the largest size ever registered for it.
    virtual void registerSlices(const std::vector<StoredSlice>& slices, IOperationTimeoutController* busy) = 0;

    /// Forgets the file that holds the slice.
    virtual void removeSlice(const SlicePtr& slice, IOperationTimeoutController* busy) = 0;

    /// Lists idle files, least recently used first, until their sizes reach the amount.
    virtual void enumerateSlicesToClean(std::int64_t amountBytes,
                                        const LifetimeRegistryCleanEnumeratorCallback& onSliceToClean,
                                        IOperationTimeoutController* busy) = 0;

    /// Files and reservations, expired ones included until they are purged.
    virtual std::int64_t getUsedSpace(IOperationTimeoutController* busy) = 0;

    virtual std::int64_t getDataSize(ISlicesIterator& slices, IOperationTimeoutController* busy) = 0;

    /// In Unlimit mode, in which a registry starts, this also marks every file as just used.
    virtual void setStorageLimit(std::int64_t limit, IOperationTimeoutController* busy) = 0;
    virtual std::int64_t getStorageLimit(IOperationTimeoutController* busy) = 0;

    virtual void switchToUnlimitMode() = 0;
    virtual void switchToLimitMode() = 0;
};

} // namespace ortivel
