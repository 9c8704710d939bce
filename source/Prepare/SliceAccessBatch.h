#pragma once

#include "Prepare/PrepareServices.h"

#include <mutex>

namespace ortivel {

/// Stores downloaded slices, and records them a few at a time: as current in the catalog, with their size in the
/// lifetime registry, and against the task's reservation. Safe from any thread; failures are OrtivelExceptions.
///
/// Bars reach the disk before the catalog claims them, so a slice whose record is lost is merely downloaded again.
class SliceAccessBatch
{
public:
    SliceAccessBatch(std::size_t flushLimit, const PrepareServices& services, const OperationContext& operation)
        : flushLimit_(flushLimit), services_(services), operation_(operation)
    {}

    /// Writes the bars, of which there are some, to their history file. With `flushLimit` slices pending it records
    /// them, and goes on for as long as so many have arrived meanwhile.
    void add(const SliceBarQuotes& quotes, std::uint32_t serverCrc, IOperationTimeoutController& busy);

    /// Records what is still pending.
    void flush(IOperationTimeoutController& busy);

private:
    struct Records
    {
        ServerCatalogItemList versions;
        std::vector<StoredSlice> files;
        std::int64_t bytes = 0;
    };

    /// Lets go of the lock meanwhile. Records whose writing fails are dropped.
    void writePending(std::unique_lock<std::mutex>& lock, IOperationTimeoutController& busy);
    void write(const Records& records, IOperationTimeoutController& busy) const;

    const std::size_t flushLimit_;
    const PrepareServices& services_;
    const OperationContext& operation_;
    std::mutex mutex_;
    Records pending_;
    int writers_ = 0;
};

/// Marks the slices' files as just used, so that cleaning spares them. A database that fails is not worth failing for.
void touchSlices(ILifetimeManager& lifetime, const SliceList& slices, IOperationTimeoutController& busy);

} // namespace ortivel
