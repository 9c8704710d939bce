#pragma once

#include "Common/Database/SQLiteConnectionPool.h"

namespace ortivel {

// The layout of the catalog database, as docs/catalog-database.md describes it.

struct SchemaVersion
{
    int major;
    int minor;

    bool operator==(const SchemaVersion&) const = default;
};

constexpr SchemaVersion kSchemaVersion{1, 1};

constexpr const char* kMajorVersionOption = "db_scheme_major_version";
constexpr const char* kMinorVersionOption = "db_scheme_minor_version";
constexpr const char* kServerProtocolOption = "archive_server_protocol";
constexpr const char* kServerHostOption = "archive_server_host";
constexpr const char* kServerPortOption = "archive_server_port";
constexpr const char* kInstrumentsUpdateTimeOption = "instrument_catalog_update_date";
constexpr const char* kInstrumentsExpiryOption = "instrument_catalog_est_expire_date";

/// The path of the database file in a cache directory.
std::string getCatalogPath(std::string_view cacheDirectory);

/// Creates the missing tables in one transaction; when none is missing, it only reads.
void createCatalogTables(SQLiteConnectionPool& pool, IOperationTimeoutController* busy);

/// Throws SQLite's generic error when a table lacks a column.
void probeCatalogTables(SQLiteConnectionPool& pool, IOperationTimeoutController* busy);

} // namespace ortivel
