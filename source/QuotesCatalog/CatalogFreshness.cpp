/*
 * Judges a stored catalog by its age in UTC and by its expiry on the server's clock. The grace
 * period excuses only the expiry: a catalog older than `refreshDays` is stale regardless.
 */
#include "QuotesCatalog/CatalogFreshness.h"

#include "Platform/Os/CalendarTime.h"
#include "Platform/Toolkit/DateConvertTz.h"

namespace ortivel {

double toServerTime(double utc)
{
    return zqtool3::date::DateConvertTz(utc, zqtool3::date::Utc, zqtool3::date::NewYork);
}

bool isCatalogFresh(CatalogDates dates, double refreshDays, bool graceAfterUpdate)
{
    const double now = getSystemTime();
    const bool isExpired = dates.expiry > 0.0 && toServerTime(now) > dates.expiry;
    const bool isForgiven = graceAfterUpdate && now <= dates.updateTime + kGraceAfterUpdate;
    return dates.updateTime + refreshDays > now && (!isExpired || isForgiven);
}

} // namespace ortivel
