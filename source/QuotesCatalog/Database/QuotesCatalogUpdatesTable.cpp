/*
 * Keeps one row with two dates per catalog and reads each date by its own query. Storing for one
 * catalog wraps the static batch method in a transaction of its own, while a caller with a larger
 * change passes its Transaction and commits it itself.
 */
#include "QuotesCatalog/Database/QuotesCatalogUpdatesTable.h"

namespace ortivel {

namespace {

constexpr const char* kSelectUpdateTime =
    "SELECT update_time FROM quotes_catalog_updates WHERE instrument=? AND price_stream=? AND timeframe=? LIMIT 1;";
constexpr const char* kSelectExpiry =
    "SELECT expire_est_time FROM quotes_catalog_updates WHERE instrument=? AND price_stream=? AND timeframe=? LIMIT 1;";
// The primary key is instrument, price_stream and timeframe, so storing a catalog again replaces
// its row instead of adding one.
constexpr const char* kReplaceDates =
    "REPLACE INTO quotes_catalog_updates(instrument, price_stream, timeframe, update_time, expire_est_time) "
    "VALUES(?, ?, ?, ?, ?)";

// A missing row reads as 0.0, which is also the default of both columns.
double readDate(const PooledConnection& connection, const char* sql, const CatalogKey& catalog)
{
    Statement select(connection, sql);
    return select.query(catalog.instrument, catalog.priceStream, catalog.timeframe) ? select.getDouble(0) : 0.0;
}

} // namespace

double QuotesCatalogUpdatesTable::getUpdateTime(const CatalogKey& catalog, IOperationTimeoutController* busy) const
{
    return readDate(pool_.acquire(busy), kSelectUpdateTime, catalog);
}

double QuotesCatalogUpdatesTable::getExpireEstTime(const CatalogKey& catalog, IOperationTimeoutController* busy) const
{
    return readDate(pool_.acquire(busy), kSelectExpiry, catalog);
}

void QuotesCatalogUpdatesTable::storeUpdateTime(const CatalogKey& catalog, CatalogDates dates,
                                                IOperationTimeoutController* busy)
{
    Transaction transaction(pool_.acquire(busy));
    storeUpdateTimes(transaction, {catalog}, dates);
    transaction.commit();
}

// Doesn't commit, so the dates take effect together with the caller's other changes or not at all.
void QuotesCatalogUpdatesTable::storeUpdateTimes(const Transaction& transaction,
                                                 const std::vector<CatalogKey>& catalogs, CatalogDates dates)
{
    Statement replace(transaction, kReplaceDates);
    for (const CatalogKey& catalog : catalogs)
        replace.run(catalog.instrument, catalog.priceStream, catalog.timeframe, dates.updateTime, dates.expiry);
}

} // namespace ortivel
