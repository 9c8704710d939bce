/*
 * Holds the table definitions of the catalog database in one list and makes three kinds of pass
 * over it: look up each name in sqlite_master, execute each CREATE, and run each probe. Creation
 * starts with the look-up, which ends the work early for a complete database. The probes expect
 * the tables to exist, so they belong after creation.
 */
#include "QuotesCatalog/Database/CatalogSchema.h"

#include "Common/Database/Transaction.h"
#include "Common/Files/FileUtils.h"

#include <algorithm>

namespace ortivel {

namespace {

// One entry serves all three passes, so a new table needs only a new entry in kTables.
struct Table
{
    // Has to equal the table name inside create. Otherwise hasAllTables would not find it, and
    // each call of createCatalogTables would run the CREATE statements again.
    const char* name;
    const char* create;
    // Names its columns explicitly, so SQLite refuses to prepare it when one of them is absent. An
    // empty table passes, since no row is needed.
    const char* probe;
};

// SQLite keeps the text of each CREATE in the file, so it is part of the format down to its blanks.
constexpr Table kTables[] = {
    {"quotes_catalog",
     "CREATE TABLE IF NOT EXISTS quotes_catalog(instrument TEXT NOT NULL,price_stream TEXT NOT NULL,"
     "timeframe  TEXT NOT NULL,year_slice_number INTEGER NOT NULL,server_crc UNSIGNED INTEGER NOT NULL, "
     "local_crc  UNSIGNED INTEGER default NULL,"
     "PRIMARY KEY (instrument, price_stream, timeframe, year_slice_number), CHECK (year_slice_number > 0) );",
     "SELECT instrument, timeframe, year_slice_number, server_crc, local_crc FROM quotes_catalog LIMIT 1"},
    {"quotes_catalog_updates",
     "CREATE TABLE IF NOT EXISTS quotes_catalog_updates (instrument TEXT NOT NULL,price_stream TEXT NOT NULL,"
     "timeframe TEXT NOT NULL,update_time REAL NOT NULL DEFAULT 0.0,expire_est_time REAL NOT NULL DEFAULT 0.0,"
     "PRIMARY KEY (instrument, price_stream, timeframe));",
     "SELECT instrument, timeframe, update_time, expire_est_time FROM quotes_catalog_updates LIMIT 1"},
    {"catalog_options",
     "CREATE TABLE IF NOT EXISTS catalog_options (option_name TEXT NOT NULL PRIMARY KEY,"
     "option_value INTEGER NOT NULL default 0);",
     "SELECT option_name, option_value FROM catalog_options LIMIT 1"},
    {"instrument_catalog",
     "CREATE TABLE IF NOT EXISTS instrument_catalog (instrument_id INTEGER PRIMARY KEY ASC AUTOINCREMENT NOT NULL,"
     "instrument TEXT NOT NULL,price_stream TEXT NOT NULL,price_stream_default INTEGER,"
     "contract_currency TEXT NOT NULL,precision INTEGER NOT NULL,point_size REAL NOT NULL,"
     "instrument_type INTEGER NOT NULL,base_unit_size INTEGER NOT NULL,contract_multiplier INTEGER NOT NULL,"
     "UNIQUE(instrument, price_stream));",
     "SELECT instrument, contract_currency, precision, point_size, instrument_type, base_unit_size, "
     "contract_multiplier FROM instrument_catalog LIMIT 1"},
    {"quotes_catalog_updates_l2",
     "CREATE TABLE IF NOT EXISTS quotes_catalog_updates_l2 (instrument TEXT NOT NULL,price_stream TEXT NOT NULL,"
     "timeframe TEXT NOT NULL,filename TEXT NOT NULL,server_crc UNSIGNED INTEGER, "
     "local_crc  UNSIGNED INTEGER default NULL,PRIMARY KEY (instrument, price_stream, timeframe, filename));",
     "SELECT instrument, price_stream, timeframe, filename, server_crc, local_crc FROM quotes_catalog_updates_l2 "
     "LIMIT 1"},
    {"instrument_timeframes_catalog",
     "CREATE TABLE IF NOT EXISTS instrument_timeframes_catalog (instrument_id INTEGER NOT NULL,"
     "timeframe TEXT NOT NULL,start_date REAL NOT NULL DEFAULT 0.0,end_date REAL NOT NULL DEFAULT 0.0,"
     "FOREIGN KEY(instrument_id) REFERENCES instrument_catalog(instrument_id) ON DELETE CASCADE ON UPDATE CASCADE,"
     "UNIQUE(instrument_id,timeframe));",
     "SELECT timeframe, start_date, end_date FROM instrument_timeframes_catalog LIMIT 1"},
};

bool hasAllTables(const PooledConnection& connection)
{
    Statement find(connection, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    // One prepared statement serves all the names, and the search ends at the first missing one.
    return std::ranges::all_of(kTables, [&](const Table& table) { return find.query(table.name); });
}

} // namespace

std::string getCatalogPath(std::string_view cacheDirectory)
{
    return withTrailingBackslash(cacheDirectory) + "catalog.sqlite";
}

void createCatalogTables(SQLiteConnectionPool& pool, IOperationTimeoutController* busy)
{
    // The connection borrowed for the check is given up at the end of the condition, before the
    // transaction acquires one.
    if (hasAllTables(pool.acquire(busy)))
        return;
    Transaction transaction(pool.acquire(busy));
    // IF NOT EXISTS lets the statements run over a partly filled database: with five of the six
    // tables there, only the sixth is created. It also covers a process that created them after
    // the check above.
    for (const Table& table : kTables)
        Statement(transaction, table.create).run();
    transaction.commit();
}

void probeCatalogTables(SQLiteConnectionPool& pool, IOperationTimeoutController* busy)
{
    const PooledConnection connection = pool.acquire(busy);
    for (const Table& table : kTables)
        Statement(connection, table.probe).run();
}

} // namespace ortivel
