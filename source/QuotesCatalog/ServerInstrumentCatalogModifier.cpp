/*
 * Stores the instrument catalog with its update and expiry dates, and later judges by those two
 * dates whether it is still fresh. A store consists of three separate storage calls.
 */
#include "QuotesCatalog/ServerInstrumentCatalogModifier.h"

#include "Platform/Os/CalendarTime.h"
#include "QuotesCatalog/Database/CatalogSchema.h"

namespace ortivel {

void ServerInstrumentCatalogModifier::storeInstrumentCatalog(const PriceStreams& priceStreams, double expiry,
                                                             IOperationTimeoutController* busy)
{
    // The dates go last, so that a failure never leaves an old catalog looking fresh.
    const double now = getSystemTime();
    storage_.instruments().rewrite(priceStreams, busy);
    storage_.options().setDouble(kInstrumentsUpdateTimeOption, now, busy);
    storage_.options().setDouble(kInstrumentsExpiryOption, expiry, busy);
}

bool ServerInstrumentCatalogModifier::isInstrumentCatalogUpdated(IOperationTimeoutController* busy,
                                                                 bool graceAfterUpdate)
{
    constexpr double kRefreshDays = 1.0;
    // A date that was never written reads as 0.0, so a new database yields two zero dates and no
    // error.
    const CatalogDates dates{storage_.options().getDouble(kInstrumentsUpdateTimeOption, busy).value_or(0.0),
                             storage_.options().getDouble(kInstrumentsExpiryOption, busy).value_or(0.0)};
    // The interval is in days, so 1.0 is one day after the update.
    return isCatalogFresh(dates, kRefreshDays, graceAfterUpdate);
}

} // namespace ortivel
