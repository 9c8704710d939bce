#pragma once

#include "Common/Database/Transaction.h"
#include "QuotesCatalog/CatalogFreshness.h"
#include "QuotesCatalog/Database/CatalogKey.h"

namespace ortivel {

/// `quotes_catalog_updates`: when each quotes catalog was stored, and when it expires.
class QuotesCatalogUpdatesTable
{
public:
    explicit QuotesCatalogUpdatesTable(SQLiteConnectionPool& pool) : pool_(pool) {}

    // Both are 0 for a catalog that was never stored.
    double getUpdateTime(const CatalogKey& catalog, IOperationTimeoutController* busy) const;
    double getExpireEstTime(const CatalogKey& catalog, IOperationTimeoutController* busy) const;

    void storeUpdateTime(const CatalogKey& catalog, CatalogDates dates, IOperationTimeoutController* busy);

    /// The same for several catalogs, as part of a larger change.
    static void storeUpdateTimes(const Transaction& transaction, const std::vector<CatalogKey>& catalogs,
                                 CatalogDates dates);

private:
    SQLiteConnectionPool& pool_;
};

} // namespace ortivel
