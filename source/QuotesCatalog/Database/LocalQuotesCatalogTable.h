#pragma once

#include "Common/Database/SQLiteConnectionPool.h"
#include "QuotesCatalog/Database/CatalogKey.h"
#include "QuotesCatalog/ServerCatalogItem.h"

#include <optional>

namespace ortivel {

/// The cache's side of `quotes_catalog`: the column `local_crc`. See ILocalQuotesCatalogModifier.
class LocalQuotesCatalogTable
{
public:
    explicit LocalQuotesCatalogTable(SQLiteConnectionPool& pool) : pool_(pool) {}

    /// The newest slice with a local CRC, current or not.
    std::optional<SlicePosition> getNewestLoaded(const CatalogKey& catalog, IOperationTimeoutController* busy) const;

    void setLocalCrcs(const ServerCatalogItemList& items, IOperationTimeoutController* busy);
    void resetLocalCrcs(const SliceList& slices, IOperationTimeoutController* busy);

private:
    SQLiteConnectionPool& pool_;
};

} // namespace ortivel
