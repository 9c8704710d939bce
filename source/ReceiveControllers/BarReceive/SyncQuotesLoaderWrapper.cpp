/*
 * Joins one bar request to the exchange that makes the loader's asynchronous answers a blocking
 * call: bars flow from the loader through the exchange to the receiver.
 */
#include "ReceiveControllers/BarReceive/SyncQuotesLoaderWrapper.h"

namespace ortivel {

std::optional<LastMinute> SyncQuotesLoaderWrapper::loadAndWait(LoadRange range, LoadBarForm form,
                                                               ILocalBarQuotesReceiver& receiver)
{
    // Set before the request goes out, because the loader may deliver bars from inside
    // loadQuotes().
    receiver_ = &receiver;
    const auto request = makeRef<LoadBarQuotesRequest>(std::move(range), std::move(form), this, retain(this));
    // A loader failure or a silence leaves here as an exception, not as an empty result.
    if (exchange_.loadAndWait(request) == LoaderExchange::Ending::Canceled)
        return std::nullopt;
    return lastMinute_;
}

bool SyncQuotesLoaderWrapper::onBar(ILoadBarQuotesRequest* request, double date, double open1, double high1,
                                    double low1, double close1, double volume1, double open2, double high2, double low2,
                                    double close2, double volume2)
{
    return exchange_.deliver(request, [&] {
        return receiver_->onBar({date, open1, high1, low1, close1, volume1, open2, high2, low2, close2, volume2});
    });
}

void SyncQuotesLoaderWrapper::onCompleted(ILoadBarQuotesRequest* request, double lastMinute, double lastMinuteVolume)
{
    // Recorded under the exchange's lock and only for the first final answer, so a repeated
    // completion cannot change the values.
    exchange_.onCompleted(request, [&] { lastMinute_ = {lastMinute, lastMinuteVolume}; });
}

} // namespace ortivel
