#pragma once

#include "Common/Tasks/SteppedTaskRun.h"
#include "Prepare/BasePrepareQuotesTask.h"
#include "Prepare/SliceAccessBatch.h"

namespace ortivel {

/// What the runs of both kinds of prepare task share: the space reservation with its read lock, and the bookkeeping of
/// what they store, which is complete before the end notice however the run ends.
class PrepareContext : public SteppedTaskRun<BasePrepareQuotesTask, IPrepareQuotesCallback>
{
protected:
    PrepareContext(BasePrepareQuotesTask& task, const PrepareServices& services, std::size_t flushLimit);

    /// From here to the end, the run holds the cache's read lock; it must hold none when it calls. Throws
    /// OrtivelException when there is no room, and when the task is cancelled.
    void reserveSpace(std::int64_t bytes, IOperationTimeoutController& busy);

    /// Keeps a downloaded slice that has bars. Safe from any thread.
    void store(const SliceBarQuotes& quotes, std::uint32_t serverCrc);

    /// Records what was stored, and ends the task.
    void finishStoring();

    void onInterrupt() override;

    const PrepareServices& services() const { return services_; }

private:
    void releaseResources() final;

    const PrepareServices& services_;
    const std::unique_ptr<OperationContext> operation_;
    GlobalLockGuard cacheLock_;
    SliceAccessBatch batch_;
};

} // namespace ortivel
