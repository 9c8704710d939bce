#pragma once

#include "ReceiveControllers/ExternalLoader/LoadQuotesRequests.h"
#include "ReceiveControllers/ExternalLoader/LoaderExchange.h"

namespace ortivel {

class ITickQuotesReceiver
{
public:
    virtual void onTick(double date, double price1, double price2) = 0;

protected:
    ~ITickQuotesReceiver() = default;
};

/// The callback of one tick request to the client's loader. Its request keeps it alive, so a loader may call it however
/// late; the receiver hears ticks only during loadAndWait().
class SyncTickQuotesLoaderWrapper final : public TThreadSafeAddRefImpl<ILoadTickQuotesCallback>
{
public:
    SyncTickQuotesLoaderWrapper(IQuotesLoader& loader, std::chrono::milliseconds timeout,
                                const WinOperationThreadObserver& observer, ITickQuotesReceiver& receiver)
        : exchange_(loader, timeout, observer), receiver_(receiver)
    {}

    /// See LoaderExchange.
    LoaderExchange::Ending loadAndWait(const LoadRange& range)
    {
        return exchange_.loadAndWait(makeRef<LoadTickQuotesRequest>(range, this, retain(this)));
    }

    void cancel() { exchange_.cancel(); }

    void onTick(ILoadTickQuotesRequest* request, double date, double price1, double price2) override
    {
        exchange_.deliver(request, [&] {
            receiver_.onTick(date, price1, price2);
            return true;
        });
    }

    void onFailed(ILoadTickQuotesRequest* request, const char* text) override
    {
        exchange_.onFailed(request, text, kNoSubCode);
    }
    void onCompleted(ILoadTickQuotesRequest* request) override { exchange_.onCompleted(request); }
    void onCanceled(ILoadTickQuotesRequest* request) override { exchange_.onCanceled(request); }

private:
    LoaderExchange exchange_;
    ITickQuotesReceiver& receiver_;
};

} // namespace ortivel
