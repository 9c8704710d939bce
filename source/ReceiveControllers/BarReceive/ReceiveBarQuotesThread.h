#pragma once

#include "Common/Tasks/TaskRun.h"
#include "ReceiveControllers/BarReceive/ReceiveCallbackLoggedDecorator.h"
#include "ReceiveControllers/BarReceive/ReceivePlan.h"

namespace ortivel {

class ReceiveBarQuotesNotifier;

/// The run of a bar task, on a pool thread: it plans the request, takes the newest part from the client's loader, and
/// then the rest from the cache.
///
///     loader -> builder -> filter -+
///                                  +-> notifier (the client's onBar) -> count condition
///     slices -> filter -> builder -+
class ReceiveBarQuotesThread final : public TypedTaskRun<ReceiveBarQuotesTask, IReceiveBarQuotesCallback>
{
public:
    ReceiveBarQuotesThread(ReceiveBarQuotesTask& task, ReceiveModes modes, const ReceiveServices& services);

private:
    /// How a stage leaves the series.
    enum class Progress
    {
        WantsOlderCandles,
        Complete,
        Canceled,
    };

    void execute() override;
    void onInterrupt() override;
    void releaseResources() override { cacheLock_.unlock(); }

    void notifyCompleted() override { client_.onTaskCompleted(lastMinute_); }
    void notifyCanceled() override { client_.onTaskCanceled(); }
    void notifyFailed(IError& error) override { client_.onTaskFailed(error); }

    ReceivePlan createPlan();
    Progress runExternalLoaderStage(const ReceivePlan::LoaderStage& stage, ReceiveBarQuotesNotifier& notifier);
    void runLocalStage(const ReceivePlan& plan, ReceiveBarQuotesNotifier& notifier);

    const ReceiveServices& services_;
    const ReceiveModes modes_;
    const Period period_;
    const ReceiveCallbackLoggedDecorator client_;

    /// Null without a loader.
    const Ref<SyncQuotesLoaderWrapper> loader_;
    GlobalLockGuard cacheLock_;
    LastMinute lastMinute_;
};

} // namespace ortivel
