/*
 * Creates the request and timeframe objects used with an external quotes loader. Each function
 * builds its object inside publicCreate() and passes neither an error object nor a log line, so a
 * failure is not described to the caller.
 */
#include <ortivel/LoadQuotesRequestFactory.h>

#include "Facade/PublicCall.h"
#include "ReceiveControllers/ExternalLoader/LoadQuotesRequests.h"
#include "ReceiveControllers/ExternalLoader/QuotesLoaderTimeframes.h"

namespace ortivel {

// The instrument and the timeframe may be null here, since optionalText() accepts that. The
// arguments are split into the range to load and the form of the bars.
ILoadBarQuotesRequest*
LoadQuotesRequestFactory::createLoadBarQuotesRequest(const char* instrument, const char* timeframe, double from,
                                                     double to, int count, ILoadBarQuotesCallback* callback,
                                                     bool includeWeekend, OpenPriceCandlesMode openPriceCandlesMode)
{
    return publicCreate(nullptr, noLine, noLine, [&] {
        return makeRef<LoadBarQuotesRequest>(LoadRange{optionalText(instrument), from, to, count},
                                             LoadBarForm{optionalText(timeframe), includeWeekend, openPriceCandlesMode},
                                             callback);
    });
}

// Takes the same range as a bar request, but has no timeframe, weekend or open price choice,
// because these describe candles.
ILoadTickQuotesRequest* LoadQuotesRequestFactory::createLoadTickQuotesRequest(const char* instrument, double from,
                                                                              double to, int count,
                                                                              ILoadTickQuotesCallback* callback)
{
    return publicCreate(nullptr, noLine, noLine, [&] {
        return makeRef<LoadTickQuotesRequest>(LoadRange{optionalText(instrument), from, to, count}, callback);
    });
}

IQuotesLoaderTimeframes* LoadQuotesRequestFactory::createQuotesLoaderTimeframes()
{
    return publicCreate(nullptr, noLine, noLine, [] { return makeRef<QuotesLoaderTimeframes>(); });
}

} // namespace ortivel
