#pragma once

namespace ortivel {

/// For this long after its download, a catalog may be forgiven an expiry that has passed: five minutes, in days.
constexpr double kGraceAfterUpdate = 0.0034722222222222225;

/// The two dates that are kept with a downloaded catalog. Both are 0 for one that was never stored.
struct CatalogDates
{
    /// When it was stored, in UTC.
    double updateTime = 0.0;
    /// When the server expects the next one, on its own clock; 0 when it did not say.
    double expiry = 0.0;
};

/// What the server's clock, which is New York's, shows at a UTC time.
double toServerTime(double utc);

/// Whether the catalog was stored less than `refreshDays` ago and has not expired. With `graceAfterUpdate`, one that
/// was stored within the last five minutes has not: asking a late server again at once would bring the same file.
bool isCatalogFresh(CatalogDates dates, double refreshDays, bool graceAfterUpdate);

} // namespace ortivel
