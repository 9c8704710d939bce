#pragma once

#include "ReceiveControllers/ExternalLoader/LoadQuotesRequests.h"
#include "ReceiveControllers/ExternalLoader/LoaderExchange.h"
#include "Slices/ILocalBarQuotesReceiver.h"

namespace ortivel {

/// The two values that a loader reports with its completion, for the client.
struct LastMinute
{
    double date = 0.0;
    double volume = 0.0;
};

/// The callback of one bar request to the client's loader. Its request keeps it alive, so a loader may call it however
/// late.
class SyncQuotesLoaderWrapper final : public TThreadSafeAddRefImpl<ILoadBarQuotesCallback>
{
public:
    SyncQuotesLoaderWrapper(IQuotesLoader& loader, std::chrono::milliseconds timeout,
                            const WinOperationThreadObserver& observer)
        : exchange_(loader, timeout, observer)
    {}

    /// Feeds the loader's bars to the receiver, on the loader's threads. Nothing when the loading was cancelled, by
    /// either side. See LoaderExchange for failures.
    std::optional<LastMinute> loadAndWait(LoadRange range, LoadBarForm form, ILocalBarQuotesReceiver& receiver);

    void cancel() { exchange_.cancel(); }

    bool onBar(ILoadBarQuotesRequest* request, double date, double open1, double high1, double low1, double close1,
               double volume1, double open2, double high2, double low2, double close2, double volume2) override;
    void onFailed(ILoadBarQuotesRequest* request, const char* text, int code) override
    {
        exchange_.onFailed(request, text, code);
    }
    void onCompleted(ILoadBarQuotesRequest* request, double lastMinute, double lastMinuteVolume) override;
    void onCanceled(ILoadBarQuotesRequest* request) override { exchange_.onCanceled(request); }

private:
    LoaderExchange exchange_;

    // These are touched only during loadAndWait(), in the order that the exchange gives.
    ILocalBarQuotesReceiver* receiver_ = nullptr;
    LastMinute lastMinute_;
};

} // namespace ortivel
