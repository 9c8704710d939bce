/*
 * Reads and writes the server's slice rows and the list of second-level files, through pooled
 * connections. Each write is one transaction, so slices appear together with the update dates or
 * the file mark that vouch for them. Second-level files go through a cycle: storeL2Catalog() lists
 * them, getOutdatedL2Files() names those whose local CRC differs from the server's, and
 * storeL2FileSlices() stores a file's slices and records its CRC, which takes it off that list.
 */
#include "QuotesCatalog/Database/ServerQuotesCatalogTable.h"

#include "Common/Errors/OrtivelException.h"
#include "QuotesCatalog/Database/ExtremeSlice.h"
#include "QuotesCatalog/Database/QuotesCatalogUpdatesTable.h"

#include <set>

namespace ortivel {

namespace {

constexpr const char* kInsertSlice =
    "INSERT OR FAIL INTO quotes_catalog(instrument, timeframe, price_stream,year_slice_number, server_crc) "
    "VALUES (?, ?, ?, ?, ?)";
// Touches server_crc alone, so a known slice keeps its local_crc, the record of which version the
// cache holds. Replacing the whole row would lose it.
constexpr const char* kUpdateServerCrc =
    "UPDATE quotes_catalog SET server_crc=?5 "
    "WHERE instrument=?1 AND price_stream=?2 AND timeframe=?3 AND year_slice_number=?4";
// An aggregate without GROUP BY gives one row even when nothing matches: MIN is then NULL and the
// count 0.
constexpr const char* kSelectFirst =
    "SELECT MIN(year_slice_number), COUNT(*) from quotes_catalog WHERE instrument=?1 AND timeframe=?2";
// SQLite ignores case in table names, so this reads the same table. The parameters go by position,
// with the price stream before the timeframe.
constexpr const char* kSelectLast =
    "SELECT MAX(year_slice_number), COUNT(*) FROM quotes_Catalog WHERE instrument=? AND price_stream=? AND timeframe=?";
constexpr const char* kDeleteSlice =
    "DELETE FROM quotes_catalog WHERE instrument=? AND timeframe=? AND year_slice_number=?";
constexpr const char* kSelectRange =
    "SELECT year_slice_number, server_crc, local_crc FROM quotes_catalog "
    "WHERE instrument=?1 AND price_stream=?2 AND timeframe=?3 AND year_slice_number >= ?4 AND year_slice_number <= ?5 "
    "ORDER BY year_slice_number DESC";

constexpr const char* kUnlistL2Files =
    "UPDATE quotes_catalog_updates_l2 SET server_crc=NULL WHERE instrument=?1 AND price_stream=?2 AND timeframe=?3";
// Leaves out local_crc, so a row that is replaced does not keep its old one and the file has to be
// loaded again.
constexpr const char* kListL2File =
    "INSERT OR REPLACE INTO quotes_catalog_updates_l2(instrument, price_stream, timeframe, filename, server_crc) "
    "VALUES (?, ?, ?, ?, ?)";
// Names no catalog: it relies on a NULL server_crc being only a mark that lives within the
// transaction of storeL2Catalog().
constexpr const char* kDeleteUnlistedL2Files = "DELETE FROM quotes_catalog_updates_l2 WHERE server_crc IS NULL";
constexpr const char* kSelectL2Files = "SELECT filename, server_crc, local_crc FROM quotes_catalog_updates_l2 "
                                       "WHERE instrument=?1 AND price_stream=?2 AND timeframe=?3";
constexpr const char* kSetL2LocalCrc = "UPDATE quotes_catalog_updates_l2 SET local_crc=?1 "
                                       "WHERE instrument=?2 AND price_stream=?3 AND timeframe=?4 AND filename=?5";

// The columns of kSelectRange and of kSelectL2Files.
constexpr int kKeyColumn = 0;
constexpr int kServerCrcColumn = 1;
constexpr int kLocalCrcColumn = 2;

// Keeps NULL, no CRC stored, apart from 0, which is a possible CRC.
std::optional<std::uint32_t> readCrc(const Statement& select, int column)
{
    if (select.isNull(column))
        return std::nullopt;
    return select.getUnsigned(column);
}

// Tries to insert each slice and renews the CRC when the row exists already. The two statements
// order timeframe and price stream differently, so their arguments cannot be swapped over. The
// caller commits.
void storeSlices(const Transaction& transaction, const ServerCatalogItemList& items)
{
    Statement insert(transaction, kInsertSlice);
    Statement update(transaction, kUpdateServerCrc);
    for (const auto& [slice, crc] : items) {
        const int key = packSliceKey(*slice);
        const StepResult inserted = insert.run(slice->instrument, slice->timeframe, slice->priceStream, key, crc);
        if (inserted == StepResult::ConstraintViolation)
            update.run(slice->instrument, slice->priceStream, slice->timeframe, key, crc);
    }
}

// Gives one key for each pair of instrument and timeframe: three m1 slices and one H1 slice of an
// instrument make two keys. The set holds views into the slices, which is why the keys copy the
// strings before they are returned.
std::vector<CatalogKey> listCatalogs(const ServerCatalogItemList& items, const std::string& priceStream)
{
    std::set<std::pair<std::string_view, std::string_view>> distinct;
    for (const ServerCatalogItem& item : items)
        distinct.emplace(item.slice->instrument, item.slice->timeframe);

    std::vector<CatalogKey> catalogs;
    catalogs.reserve(distinct.size());
    for (const auto& [instrument, timeframe] : distinct)
        catalogs.push_back({std::string(instrument), priceStream, std::string(timeframe)});
    return catalogs;
}

} // namespace

void ServerQuotesCatalogTable::storeServerCatalog(const ServerCatalogItemList& items, const std::string& priceStream,
                                                  CatalogDates dates, IOperationTimeoutController* busy)
{
    // Without items there is no timeframe to date, so an empty list does not count as an update.
    if (items.empty())
        return;
    Transaction transaction(pool_.acquire(busy));
    storeSlices(transaction, items);
    QuotesCatalogUpdatesTable::storeUpdateTimes(transaction, listCatalogs(items, priceStream), dates);
    transaction.commit();
}

SlicePosition ServerQuotesCatalogTable::getFirstSlice(const std::string& instrument, const std::string& timeframe,
                                                      IOperationTimeoutController* busy) const
{
    if (const auto first = selectExtremeSlice(pool_.acquire(busy), kSelectFirst, instrument, timeframe))
        return *first;
    throw OrtivelException(formatNoSlicesInCatalog(instrument, timeframe));
}

std::optional<SlicePosition> ServerQuotesCatalogTable::getLast(const CatalogKey& catalog,
                                                               IOperationTimeoutController* busy) const
{
    return selectExtremeSlice(pool_.acquire(busy), kSelectLast, catalog.instrument, catalog.priceStream,
                              catalog.timeframe);
}

void ServerQuotesCatalogTable::deleteSlice(const std::string& instrument, const std::string& timeframe,
                                           SlicePosition position, IOperationTimeoutController* busy)
{
    Transaction transaction(pool_.acquire(busy));
    // A slice that is not in the table is no error; the statement then deletes nothing.
    Statement(transaction, kDeleteSlice).run(instrument, timeframe, packSliceKey(position));
    transaction.commit();
}

void ServerQuotesCatalogTable::enumerateSlices(const CatalogKey& catalog, SlicePosition first, SlicePosition last,
                                               const QuotesCatalogEnumerateCallback& onSlice,
                                               IOperationTimeoutController* busy) const
{
    const ISliceClass& sliceClass = sliceClasses_.requireSliceClass(catalog.timeframe);
    // The connection stays taken while the callback runs. It is declared before the statement so
    // that the statement is destroyed first.
    const PooledConnection connection = pool_.acquire(busy);
    Statement select(connection, kSelectRange);
    for (bool row = select.query(catalog.instrument, catalog.priceStream, catalog.timeframe, packSliceBound(first),
                                 packSliceBound(last));
         row; row = select.next()) {
        const SlicePosition position = unpackSliceKey(select.getInt(kKeyColumn));
        // Skipped rows never reach the callback, so they do not count towards the limit of
        // readCatalogRows().
        if (!sliceClass.isValidSlice(position))
            continue;
        SlicePtr slice = Slice::create(sliceClass, catalog.instrument, catalog.priceStream, position);
        if (!onSlice({{std::move(slice), select.getUnsigned(kServerCrcColumn)}, readCrc(select, kLocalCrcColumn)}))
            return;
    }
}

void ServerQuotesCatalogTable::storeL2Catalog(const std::vector<CatalogXmlL2>& files, const CatalogKey& catalog,
                                              IOperationTimeoutController* busy)
{
    if (files.empty())
        return;
    Transaction transaction(pool_.acquire(busy));
    // With A and B stored and B and C published, A and B lose their server CRC, B and C are
    // written with theirs, and the last statement deletes A.
    Statement(transaction, kUnlistL2Files).run(catalog.instrument, catalog.priceStream, catalog.timeframe);
    Statement list(transaction, kListL2File);
    for (const CatalogXmlL2& file : files)
        list.run(catalog.instrument, catalog.priceStream, catalog.timeframe, file.fileName, file.crc);
    Statement(transaction, kDeleteUnlistedL2Files).run();
    transaction.commit();
}

std::vector<CatalogXmlL2> ServerQuotesCatalogTable::getOutdatedL2Files(const CatalogKey& catalog,
                                                                       IOperationTimeoutController* busy) const
{
    const PooledConnection connection = pool_.acquire(busy);
    Statement select(connection, kSelectL2Files);
    std::vector<CatalogXmlL2> files;
    for (bool row = select.query(catalog.instrument, catalog.priceStream, catalog.timeframe); row;
         row = select.next()) {
        const std::optional<std::uint32_t> serverCrc = readCrc(select, kServerCrcColumn);
        // A missing local CRC differs from any server CRC. With 7 on the server, a file with no
        // local CRC or with 5 is outdated, and one with 7 is not.
        if (serverCrc && readCrc(select, kLocalCrcColumn) != serverCrc)
            files.push_back({select.getText(kKeyColumn), *serverCrc});
    }
    return files;
}

void ServerQuotesCatalogTable::storeL2FileSlices(const ServerCatalogItemList& items, const CatalogXmlL2& file,
                                                 IOperationTimeoutController* busy)
{
    // The file's local CRC stays as it was too, so an outdated file remains outdated.
    if (items.empty())
        return;
    // The file is marked under the first slice's catalog, so every slice has to belong to it. This
    // is checked before anything is written.
    const CatalogKey catalog = CatalogKey::of(*items.front().slice);
    for (const ServerCatalogItem& item : items)
        assertThat(CatalogKey::of(*item.slice) == catalog);

    Transaction transaction(pool_.acquire(busy));
    storeSlices(transaction, items);
    // Records the CRC of the file that was loaded, not the one now listed. If 5 was loaded and the
    // list has since moved to 7, the file stays outdated. A file no longer listed matches no row.
    Statement(transaction, kSetL2LocalCrc)
        .run(file.crc, catalog.instrument, catalog.priceStream, catalog.timeframe, file.fileName);
    transaction.commit();
}

} // namespace ortivel
