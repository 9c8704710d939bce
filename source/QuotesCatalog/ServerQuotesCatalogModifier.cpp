/*
 * Judges whether a stored quotes catalog is still fresh, by its update and expiry times and the
 * refresh interval of its slice class.
 */
#include "QuotesCatalog/ServerQuotesCatalogModifier.h"

#include "Common/Calendar/Period.h"

namespace ortivel {

bool ServerQuotesCatalogModifier::isCatalogUpdated(const std::string& instrument, const std::string& priceStream,
                                                   const std::string& period, IOperationTimeoutController* busy,
                                                   bool graceAfterUpdate)
{
    const Period requested = requirePeriod(period);
    // Ticks count as up to date before the storage is read, so they never ask for a download.
    if (requested.isTicks())
        return true;
    const CatalogKey catalog{instrument, priceStream, getBaseTimeframe(requested.unit)};
    const CatalogDates dates{storage_.updates().getUpdateTime(catalog, busy),
                             storage_.updates().getExpireEstTime(catalog, busy)};
    const int refreshMinutes = sliceClasses_.requireSliceClass(catalog.timeframe).getCatalogRefreshMinutes();
    // The slice class gives minutes, which kOneMinute converts to the unit of the dates.
    return isCatalogFresh(dates, refreshMinutes * kOneMinute, graceAfterUpdate);
}

} // namespace ortivel
