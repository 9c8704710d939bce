/*
 * Prepares the catalog file for use and refuses one that does not fit. open() upgrades an older
 * file, creates and probes the tables, then compares the stored version and server with the
 * expected ones. Only after all of that is isOpen_ set, which the table accessors check.
 */
#include "QuotesCatalog/Database/SQLiteSlicesStorage.h"

#include "Common/Errors/OrtivelException.h"
#include "QuotesCatalog/Database/SQLiteQuotesCatalogUpdater.h"

#include <sqlite3.h>

namespace ortivel {

namespace {

// Runs while pool_ is initialised, so the check comes before the table members, declared after it,
// dereference the pool.
std::shared_ptr<SQLiteConnectionPool> requirePool(std::shared_ptr<SQLiteConnectionPool> pool)
{
    assertThat(pool != nullptr);
    return pool;
}

template <class T>
T requireOption(std::optional<T> value)
{
    if (!value)
        throw OrtivelException(formatLocalQuotesCatalogError("getting option value failed"));
    return std::move(*value);
}

} // namespace

SQLiteSlicesStorage::SQLiteSlicesStorage(std::string databasePath, const ISliceClassesProvider& sliceClasses,
                                         std::shared_ptr<SQLiteConnectionPool> pool, ArchiveServerId server)
    : databasePath_(std::move(databasePath)), server_(std::move(server)), pool_(requirePool(std::move(pool))),
      serverQuotes_(*pool_, sliceClasses)
{}

void SQLiteSlicesStorage::open(IGlobalLock& lock, IOperationTimeoutController* busy)
{
    if (isOpen_)
        throw OrtivelException(formatFileAlreadyOpen());
    // The upgrade must precede createSchema(), which would have the pool open the very file that
    // the upgrade replaces.
    if (SQLiteQuotesCatalogUpdater updater(databasePath_, lock, busy); updater.needsUpdate())
        updater.update(busy);
    createSchema(busy);
    isOpen_ = true;
}

void SQLiteSlicesStorage::createSchema(IOperationTimeoutController* busy)
{
    try {
        createCatalogTables(*pool_, busy);
        probeCatalogTables(*pool_, busy);
        checkVersion(busy);
        checkServer(busy);
    } catch (const OrtivelException& failure) {
        // SQLITE_ERROR is SQLite's general code for a statement it cannot run, such as one that
        // names a missing column, hence the changed layout. Of other failures only the message is
        // passed on.
        const bool isOtherLayout = failure.getCode() == ErrorCode::General && failure.getSubCode() == SQLITE_ERROR;
        throw OrtivelException(isOtherLayout ? formatStorageMetaDataChanged(databasePath_) : failure.getMessage());
    } catch (const std::exception&) {
        throw OrtivelException(formatStorageMetaDataChanged(databasePath_));
    }
}

void SQLiteSlicesStorage::checkVersion(IOperationTimeoutController* busy)
{
    // The inserts must leave existing values alone: a new file takes the current version, while a
    // different stored one survives to fail the comparison.
    options_.insertInt(kMajorVersionOption, kSchemaVersion.major, busy);
    options_.insertInt(kMinorVersionOption, kSchemaVersion.minor, busy);
    const SchemaVersion stored{requireOption(options_.getInt(kMajorVersionOption, busy)),
                               requireOption(options_.getInt(kMinorVersionOption, busy))};
    if (stored != kSchemaVersion)
        throw OrtivelException(formatInsufficientCatalogVersion(databasePath_, stored.major, stored.minor));
}

void SQLiteSlicesStorage::checkServer(IOperationTimeoutController* busy)
{
    const std::string scheme = getSchemePrefix(server_.protocol);
    options_.insertText(kServerProtocolOption, scheme, busy);
    options_.insertText(kServerHostOption, server_.host, busy);
    options_.insertInt(kServerPortOption, server_.port, busy);
    // A missing protocol counts as empty text and goes on to the comparison, whereas a missing
    // host or port throws here.
    const ArchiveServerId stored{options_.getText(kServerProtocolOption, busy).value_or(""),
                                 requireOption(options_.getText(kServerHostOption, busy)),
                                 requireOption(options_.getInt(kServerPortOption, busy))};
    if (stored.protocol != scheme || stored.host != server_.host || stored.port != server_.port)
        throw OrtivelException(formatPriceArchiveMismatch());
}

} // namespace ortivel
