#pragma once

#include "Common/Database/SQLiteConnectionPool.h"
#include "QuotesCatalog/CatalogFreshness.h"
#include "QuotesCatalog/CatalogXmlL2.h"
#include "QuotesCatalog/Database/CatalogKey.h"
#include "QuotesCatalog/IQuotesCatalog.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// The server's side of `quotes_catalog`, and `quotes_catalog_updates_l2`. See IServerQuotesCatalogModifier and
/// IQuotesCatalog.
class ServerQuotesCatalogTable
{
public:
    ServerQuotesCatalogTable(SQLiteConnectionPool& pool, const ISliceClassesProvider& sliceClasses)
        : pool_(pool), sliceClasses_(sliceClasses)
    {}

    /// Stores the slices and, in the same transaction, the dates of each timeframe among them.
    void storeServerCatalog(const ServerCatalogItemList& items, const std::string& priceStream, CatalogDates dates,
                            IOperationTimeoutController* busy);

    /// The oldest slice of any price stream. Throws when there is none.
    SlicePosition getFirstSlice(const std::string& instrument, const std::string& timeframe,
                                IOperationTimeoutController* busy) const;

    std::optional<SlicePosition> getLast(const CatalogKey& catalog, IOperationTimeoutController* busy) const;

    /// Deletes the slice from every price stream.
    void deleteSlice(const std::string& instrument, const std::string& timeframe, SlicePosition position,
                     IOperationTimeoutController* busy);

    /// Passes over the rows that cannot be slices.
    void enumerateSlices(const CatalogKey& catalog, SlicePosition first, SlicePosition last,
                         const QuotesCatalogEnumerateCallback& onSlice, IOperationTimeoutController* busy) const;

    void storeL2Catalog(const std::vector<CatalogXmlL2>& files, const CatalogKey& catalog,
                        IOperationTimeoutController* busy);
    std::vector<CatalogXmlL2> getOutdatedL2Files(const CatalogKey& catalog, IOperationTimeoutController* busy) const;
    void storeL2FileSlices(const ServerCatalogItemList& items, const CatalogXmlL2& file,
                           IOperationTimeoutController* busy);

private:
    SQLiteConnectionPool& pool_;
    const ISliceClassesProvider& sliceClasses_;
};

} // namespace ortivel
