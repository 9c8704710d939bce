/*
 * Answers the date lookups, which turn an absent date into an OrtivelException, and settles which
 * price stream a request means.
 */
#include "QuotesCatalog/InstrumentCatalog.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

namespace ortivel {

double InstrumentCatalog::getOldestQuoteDate(const std::string& instrument, const std::string& priceStream,
                                             const std::string& timeframe, IOperationTimeoutController* busy)
{
    // The condition tests whether a date is present, not its value, so a stored date of 0.0 would
    // still be returned.
    if (const auto date = storage_.instruments().getStartDate({instrument, priceStream, timeframe}, busy))
        return *date;
    throw OrtivelException(formatNoOldestQuoteDate());
}

double InstrumentCatalog::getLatestQuoteDate(const std::string& instrument, const std::string& priceStream,
                                             const std::string& timeframe, IOperationTimeoutController* busy)
{
    if (const auto date = storage_.instruments().getEndDate({instrument, priceStream, timeframe}, busy))
        return *date;
    throw OrtivelException(formatNoLatestQuoteDate());
}

// An empty stream name stands for the instrument's default, which is returned as the catalog gives
// it, without the hasPriceStream() test. A named stream must exist for this instrument, or the
// call throws.
std::string resolvePriceStream(IInstrumentCatalog& catalog, const std::string& instrument,
                               const std::string& priceStream, IOperationTimeoutController* busy)
{
    if (priceStream.empty())
        return catalog.getDefaultPriceStream(instrument, busy);
    if (!catalog.hasPriceStream(instrument, priceStream, busy))
        throw OrtivelException(formatPriceStreamNotFound(instrument, priceStream));
    return priceStream;
}

} // namespace ortivel
