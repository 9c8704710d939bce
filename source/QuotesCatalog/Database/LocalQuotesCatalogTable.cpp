/*
 * Reads and changes the local_crc column of quotes_catalog, where NULL marks a slice without a
 * local CRC. The packed slice key links a slice to its row: the writers pack it to find the row,
 * and the query for the newest slice unpacks the greatest one. Each batch of changes is a single
 * transaction, so other connections see all of it or none.
 */
#include "QuotesCatalog/Database/LocalQuotesCatalogTable.h"

#include "Common/Database/Transaction.h"
#include "QuotesCatalog/Database/ExtremeSlice.h"

namespace ortivel {

namespace {

// MAX over no rows is NULL, so selectExtremeSlice checks COUNT(*) first and returns nothing for 0.
constexpr const char* kSelectNewestLoaded =
    "SELECT MAX(year_slice_number), COUNT(*) FROM quotes_catalog "
    "WHERE instrument=?1 AND price_stream=?2 AND timeframe=?3 AND local_crc IS NOT NULL";
// This is only an UPDATE: an item whose slice has no row in the table changes nothing.
constexpr const char* kSetLocalCrc =
    "UPDATE quotes_catalog SET local_crc=?1 "
    "WHERE instrument=?2 AND price_stream=?3 AND timeframe=?4 AND year_slice_number=?5";
constexpr const char* kResetLocalCrc = "UPDATE quotes_catalog SET local_crc=NULL "
                                       "WHERE instrument=? AND price_stream=? AND timeframe=? AND year_slice_number=?";

} // namespace

std::optional<SlicePosition> LocalQuotesCatalogTable::getNewestLoaded(const CatalogKey& catalog,
                                                                      IOperationTimeoutController* busy) const
{
    return selectExtremeSlice(pool_.acquire(busy), kSelectNewestLoaded, catalog.instrument, catalog.priceStream,
                              catalog.timeframe);
}

void LocalQuotesCatalogTable::setLocalCrcs(const ServerCatalogItemList& items, IOperationTimeoutController* busy)
{
    // With nothing to store, no connection is taken and no transaction begun.
    if (items.empty())
        return;
    Transaction transaction(pool_.acquire(busy));
    Statement set(transaction, kSetLocalCrc);
    for (const auto& [slice, crc] : items)
        set.run(crc, slice->instrument, slice->priceStream, slice->timeframe, packSliceKey(*slice));
    transaction.commit();
}

void LocalQuotesCatalogTable::resetLocalCrcs(const SliceList& slices, IOperationTimeoutController* busy)
{
    Transaction transaction(pool_.acquire(busy));
    Statement reset(transaction, kResetLocalCrc);
    for (const SlicePtr& slice : slices)
        reset.run(slice->instrument, slice->priceStream, slice->timeframe, packSliceKey(*slice));
    transaction.commit();
}

} // namespace ortivel
