/*
 * Starts and cancels downloads so that a cancel takes effect whether it comes before or after
 * load().
 */
#include "QuotesCatalog/Updaters/QuotesCatalogLoader.h"

namespace ortivel {

void QuotesCatalogLoader::load(QuotesCatalogLoadRequest& request, std::string url)
{
    const netcourier::HttpRequestPtr httpRequest = session_.createRequest(std::move(url), request);
    std::unique_lock lock(request.mutex_);
    request.httpRequest_ = httpRequest;
    const bool isCanceled = request.isCanceled_;
    lock.unlock();

    // The request is started even when canceled, since its callback is still owed one call. The
    // lock is released first, because that call may destroy the request.
    if (isCanceled)
        session_.cancel(*httpRequest);
    session_.start(*httpRequest);
}

void QuotesCatalogLoader::cancel(QuotesCatalogLoadRequest& request)
{
    std::unique_lock lock(request.mutex_);
    request.isCanceled_ = true;
    const netcourier::HttpRequestPtr httpRequest = request.httpRequest_;
    lock.unlock();

    if (httpRequest)
        session_.cancel(*httpRequest);
}

} // namespace ortivel
