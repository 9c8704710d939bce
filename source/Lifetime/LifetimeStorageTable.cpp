/*
 * Holds one row per history file, keyed by instrument, price stream, timeframe and packed slice
 * number, with its size and last use. Changes run in the caller's transaction, while the two
 * queries need only a connection. Storing or touching a file renews its time, and `enumerateByAge`
 * reads the rows back in that order, so the files idle longest come first.
 */
#include "Lifetime/LifetimeStorageTable.h"

#include "Common/Errors/AssertException.h"
#include "QuotesCatalog/SliceKey.h"

namespace ortivel {

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS quotes_storage_lifetime (instrument TEXT NOT NULL,price_stream TEXT NOT NULL,"
    "timeframe TEXT NOT NULL,year_slice_number INTEGER NOT NULL,last_access_time REAL NOT NULL,"
    "file_size_bytes INT NOT NULL,PRIMARY KEY (instrument, price_stream, timeframe, year_slice_number),"
    "CHECK (year_slice_number > 0 AND last_access_time > 0 AND file_size_bytes > 0) );";
constexpr const char* kCheckColumns =
    "SELECT instrument, price_stream, timeframe, year_slice_number, last_access_time, file_size_bytes "
    "FROM quotes_storage_lifetime LIMIT 1";
constexpr const char* kInsert =
    "INSERT OR FAIL INTO quotes_storage_lifetime(instrument, price_stream, timeframe, year_slice_number, "
    "last_access_time, file_size_bytes) VALUES(?, ?, ?, ?, ?, ?)";
// The size only ever grows: with 500 stored, a new size of 700 gives 500 - 700 < 0 and is written,
// while 300 leaves 500 in place. The access time is set either way.
constexpr const char* kUpdate = "UPDATE quotes_storage_lifetime SET last_access_time=?, "
                                "file_size_bytes=CASE WHEN file_size_bytes - ? < 0 THEN ? ELSE file_size_bytes END "
                                "WHERE instrument=? AND price_stream=? AND timeframe=? AND year_slice_number=?";
constexpr const char* kTouch = "UPDATE quotes_storage_lifetime SET last_access_time=? "
                               "WHERE instrument=? AND price_stream=? AND timeframe=? AND year_slice_number=?";
constexpr const char* kTouchAll = "UPDATE quotes_storage_lifetime SET last_access_time=?";
constexpr const char* kDelete =
    "DELETE FROM quotes_storage_lifetime WHERE instrument=? AND price_stream=? AND timeframe=? AND year_slice_number=?";
constexpr const char* kSelectRangeSize =
    "SELECT TOTAL(file_size_bytes) FROM quotes_storage_lifetime "
    "WHERE instrument=? AND price_stream=? AND timeframe=? AND year_slice_number>=? AND year_slice_number<=?";
// The further sort columns settle the order of files that share an access time, as they all do
// after `touchAll`.
constexpr const char* kSelectByAge =
    "SELECT instrument, price_stream, timeframe, year_slice_number, file_size_bytes, last_access_time "
    "FROM quotes_storage_lifetime ORDER BY last_access_time, year_slice_number, instrument, timeframe";

/// The columns of kSelectByAge.
namespace byAge {
// The values are the column positions in the query's result, counted from 0, so the order here
// must follow the SELECT list.
enum Column
{
    Instrument,
    PriceStream,
    Timeframe,
    SliceKey,
    FileSize,
    LastAccessTime,
};
} // namespace byAge

} // namespace

void LifetimeStorageTable::create(Transaction& transaction)
{
    Statement(transaction, kCreate).run();
    // An existing table passes the CREATE whatever its columns are. Naming all six here makes one
    // that lacks any of them fail now and not at a later statement.
    Statement(transaction, kCheckColumns).run();
}

void LifetimeStorageTable::insertOrUpdate(Transaction& transaction, const Slice& key, double time, int fileSize)
{
    // Breaking the table's CHECK would read as a row that exists.
    assertThat(time > 0 && fileSize >= 1);
    const StepResult inserted =
        Statement(transaction, kInsert)
            .run(key.instrument, key.priceStream, key.timeframe, packSliceKey(key), time, fileSize);
    // With time and size checked above, a violation is taken to mean that the file's row exists,
    // and the update takes over. Trying the insert first saves a separate lookup.
    if (inserted == StepResult::ConstraintViolation) {
        // The size is bound twice, once for the comparison and once as the new value.
        Statement(transaction, kUpdate)
            .run(time, fileSize, fileSize, key.instrument, key.priceStream, key.timeframe, packSliceKey(key));
    }
}

void LifetimeStorageTable::touch(Transaction& transaction, const Slice& key, double time)
{
    // An UPDATE that matches no row changes nothing, so a file that isn't registered gets no row
    // here.
    Statement(transaction, kTouch).run(time, key.instrument, key.priceStream, key.timeframe, packSliceKey(key));
}

void LifetimeStorageTable::touchAll(Transaction& transaction, double time)
{
    Statement(transaction, kTouchAll).run(time);
}

void LifetimeStorageTable::remove(Transaction& transaction, const Slice& key)
{
    Statement(transaction, kDelete).run(key.instrument, key.priceStream, key.timeframe, packSliceKey(key));
}

std::int64_t LifetimeStorageTable::getRangeSize(const PooledConnection& connection, const Slice& first,
                                                const Slice& last)
{
    Statement select(connection, kSelectRangeSize);
    // Only the position of `last` is used; instrument, price stream and timeframe come from
    // `first`, so both must belong to the same series. Both bounds are included.
    const bool found = select.query(first.instrument, first.priceStream, first.timeframe,
                                    packSliceBound(first.position()), packSliceBound(last.position()));
    // TOTAL, unlike SUM, gives 0.0 and not NULL when no row matches, so an empty range has size 0.
    return found ? select.getInt64(0) : 0;
}

void LifetimeStorageTable::enumerateByAge(const PooledConnection& connection,
                                          const std::function<bool(const Row&)>& onRow)
{
    Statement select(connection, kSelectByAge);
    // Rows are fetched one at a time, so a callback that answers false early spares reading the
    // rest of the table.
    for (bool found = select.query(); found; found = select.next()) {
        // A row that lacks part of its key can't name a file, so it is passed over and the walk
        // goes on.
        if (select.isNull(byAge::Instrument) || select.isNull(byAge::PriceStream) || select.isNull(byAge::Timeframe))
            continue;
        // The position is unpacked from the same integer that `packSliceKey` wrote, so a change to
        // the packing would misread the rows already stored.
        if (!onRow({.instrument = select.getText(byAge::Instrument),
                    .priceStream = select.getText(byAge::PriceStream),
                    .timeframe = select.getText(byAge::Timeframe),
                    .position = unpackSliceKey(select.getInt(byAge::SliceKey)),
                    .fileSize = select.getInt(byAge::FileSize),
                    .lastAccessTime = select.getDouble(byAge::LastAccessTime)}))
            return;
    }
}

} // namespace ortivel
