#pragma once

#include <ortivel/ILoadBarQuotesRequest.h>
#include <ortivel/ILoadTickQuotesRequest.h>

namespace ortivel {

/// Makes the objects that a loader receives, for a loader that passes work on to another one and for testing one.
/// The caller releases each result, which is null only when memory runs out.
class ORTIVEL_API LoadQuotesRequestFactory
{
public:
    LoadQuotesRequestFactory() = delete;

    /// A request that returns these values. It copies the texts and takes no reference on the callback.
    static ILoadBarQuotesRequest* createLoadBarQuotesRequest(const char* instrument, const char* timeframe, double from,
                                                             double to, int count, ILoadBarQuotesCallback* callback,
                                                             bool includeWeekend,
                                                             OpenPriceCandlesMode openPriceCandlesMode);

    /// A request that returns these values. It copies the text and takes no reference on the callback.
    static ILoadTickQuotesRequest* createLoadTickQuotesRequest(const char* instrument, double from, double to,
                                                               int count, ILoadTickQuotesCallback* callback);

    /// An empty list.
    static IQuotesLoaderTimeframes* createQuotesLoaderTimeframes();
};

} // namespace ortivel
