#pragma once

#include "Prepare/PrepareContext.h"

#include <map>
#include <mutex>

namespace ortivel {

/// The run of a date-range task. It hands all its slices to the loader at once and stores each on the thread that
/// brings it; the thread that finishes the last one ends the task.
class StandartPrepareContext final : public PrepareContext, private ISliceQuotesReceiver
{
public:
    StandartPrepareContext(StandartPrepareQuotesTask& task, const PrepareServices& services);

private:
    struct Download
    {
        SliceQuotesRequestPtr request;
        std::uint32_t serverCrc;
    };

    void execute() override;
    void onInterrupt() override;

    int readPrecision(IOperationTimeoutController& busy) const;
    void download(const ServerCatalogItem& item, int precision) noexcept;
    std::uint32_t takePending(const SliceQuotesRequest& request);
    void onSliceDone();

    void onQuotesReceived(SliceQuotesRequest& request, const SliceBarQuotesPtr& quotes) override;
    void onError(SliceQuotesRequest& request, const ErrorPtr& error) override;
    void onCanceled(SliceQuotesRequest& request) override;

    const ServerCatalogItemList& slices_;
    std::mutex mutex_;
    std::map<const SliceQuotesRequest*, Download> pending_;

    /// The slices whose step has not returned yet, and one for execute(), which may be adding more.
    std::atomic<int> unfinished_{1};
};

} // namespace ortivel
