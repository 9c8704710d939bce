/*
 * Keeps the account of cache space in the catalog's database: one table holds the registered
 * history files, the other the bytes that running operations have reserved. Methods that write
 * open a transaction, do their statements and commit at the end. A reservation travels from
 * reserveSpace through consumeReservedSpace, whose result replaces the caller's copy, to
 * releaseOperation. For cleaning, enumerateSlicesToClean picks idle files by age and hands them to
 * a callback, which does the removing.
 */
#include "Lifetime/SQLiteLifetimeRegistry.h"

#include "Common/Calendar/OleDate.h"
#include "Common/Errors/AssertException.h"
#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "Lifetime/ActiveOperationsTable.h"
#include "QuotesCatalog/Database/SQLiteSlicesStorage.h"

#include <sqlite3.h>

#include <algorithm>

namespace ortivel {

namespace {

constexpr const char* kStorageLimitOption = "storage_limit";

/// How long a reservation holds after it was made or last drawn on.
constexpr double kReservationLifetime = 3.0 / kMinutesPerDay;

/// How long a file is safe from cleaning after its last use.
constexpr double kFileGracePeriod = 3.0 / kMinutesPerDay;

// SUM over no rows is NULL, and NULL plus a number is NULL, so each half needs its own IFNULL.
// Files of 700 bytes and reservations of 200 give 900. An expired reservation counts until a purge
// deletes its row.
constexpr const char* kSelectUsedSpace =
    "SELECT (SELECT IFNULL(SUM(file_size_bytes), 0) FROM quotes_storage_lifetime) + "
    "(SELECT IFNULL(SUM(required_bytes), 0) FROM quotes_active_operations)";

std::int64_t selectUsedSpace(const PooledConnection& connection)
{
    Statement select(connection, kSelectUsedSpace);
    return select.query() ? select.getInt64(0) : 0;
}

void createTables(PooledConnection connection)
{
    Transaction transaction(std::move(connection));
    LifetimeStorageTable::create(transaction);
    ActiveOperationsTable::create(transaction);
    transaction.commit();
}

// The price stream is compared besides operator==, so that the same period from two streams stays
// two files.
bool isSameFile(const SlicePtr& key, const SlicePtr& other)
{
    return *key == *other && key->priceStream == other->priceStream;
}

} // namespace

SQLiteLifetimeRegistry::SQLiteLifetimeRegistry(const std::string& basePath, const ISliceClassesProvider& sliceClasses,
                                               const FileLocationStrategies& strategies, SQLiteConnectionPool& pool,
                                               LifetimeClock clock, IOperationTimeoutController* busy)
    : sliceClasses_(sliceClasses), strategies_(strategies), pool_(pool), clock_(std::move(clock)), options_(pool)
{
    // getStorageLimit throws when this option is missing, so it is put in before anyone can ask.
    options_.insertInt64(kStorageLimitOption, 0, busy);
    try {
        createTables(pool_.acquire(busy));
    } catch (const OrtivelException& exception) {
        // Only the generic SQLite code is read as a table with other columns. Other failures keep
        // their own message.
        const bool hasOtherColumns = exception.getSubCode() == SQLITE_ERROR;
        throw OrtivelException(hasOtherColumns ? formatStorageMetaDataChanged(getCatalogPath(basePath))
                                               : exception.getMessage());
    }
}

std::optional<Reservation> SQLiteLifetimeRegistry::reserveSpace(std::int64_t requiredBytes, std::int64_t limit,
                                                                IOperationTimeoutController* busy)
{
    assertThat(requiredBytes >= 1);
    // A limit below 1 means none. The reservation returned has no row, so consuming or releasing
    // it later does nothing.
    if (limit < 1)
        return Reservation{};

    // The test and the insertion are one transaction, so two reservations never pass on the same free space.
    Transaction transaction(pool_.acquire(busy));
    // Both values are at least 1, so this subtraction cannot overflow, while adding requiredBytes
    // to the used space could. With a limit of 1000 and 300 required, 700 used bytes pass and 701
    // are refused.
    if (selectUsedSpace(transaction) > limit - requiredBytes)
        return std::nullopt;
    const double now = clock_();
    const Reservation reservation{ActiveOperationsTable::getNextId(transaction), now + kReservationLifetime};
    ActiveOperationsTable::purge(transaction, now);
    ActiveOperationsTable::insert(transaction, reservation.operationId, requiredBytes, reservation.expireDate);
    transaction.commit();
    return reservation;
}

// Callers must go on with the returned reservation: the old copy keeps its earlier expiry date and
// would be taken for expired while the row still holds.
Reservation SQLiteLifetimeRegistry::consumeReservedSpace(const Reservation& reservation, int bytes,
                                                         IOperationTimeoutController* busy)
{
    assertThat(bytes >= 1);
    if (!reservation.hasRow())
        return reservation;

    // The clock is read inside the transaction: a row that has not expired by then cannot have been purged.
    Transaction transaction(pool_.acquire(busy));
    const double now = clock_();
    ActiveOperationsTable::purge(transaction, now);
    Reservation renewed;
    // Made at 10:00 and drawn on at 10:02, a reservation holds until 10:05. First drawn on at
    // 10:04, it has already lapsed, and the caller gets one without a row.
    if (reservation.expireDate > now) {
        renewed = {reservation.operationId, now + kReservationLifetime};
        ActiveOperationsTable::consume(transaction, renewed.operationId, bytes, renewed.expireDate);
    }
    transaction.commit();
    return renewed;
}

void SQLiteLifetimeRegistry::releaseOperation(const Reservation& reservation, IOperationTimeoutController* busy)
{
    if (!reservation.hasRow())
        return;
    Transaction transaction(pool_.acquire(busy));
    const double now = clock_();
    ActiveOperationsTable::purge(transaction, now);
    // Once expired, the row has gone with the purge above, so its id is no longer used.
    if (reservation.expireDate > now)
        ActiveOperationsTable::remove(transaction, reservation.operationId);
    transaction.commit();
}

void SQLiteLifetimeRegistry::purgeExpiredOperations(IOperationTimeoutController* busy)
{
    Transaction transaction(pool_.acquire(busy));
    ActiveOperationsTable::purge(transaction, clock_());
    transaction.commit();
}

void SQLiteLifetimeRegistry::touchSlices(const SliceList& slices, IOperationTimeoutController* busy)
{
    SliceList keys;
    for (const SlicePtr& slice : slices)
        keys.push_back(getFileKey(slice));
    // Only neighbours are merged: keys A, A, B become A, B. In A, B, A the second A stays, which
    // merely writes the same time twice.
    keys.erase(std::unique(keys.begin(), keys.end(), isSameFile), keys.end());
    if (keys.empty())
        return;

    Transaction transaction(pool_.acquire(busy));
    const double now = clock_();
    for (const SlicePtr& key : keys)
        LifetimeStorageTable::touch(transaction, *key, now);
    transaction.commit();
}

void SQLiteLifetimeRegistry::registerSlices(const std::vector<StoredSlice>& slices, IOperationTimeoutController* busy)
{
    if (slices.empty())
        return;
    Transaction transaction(pool_.acquire(busy));
    const double now = clock_();
    // Slices of one file meet in one row, where the larger size stays: 400 and then 300 leaves
    // 400.
    for (const StoredSlice& stored : slices)
        LifetimeStorageTable::insertOrUpdate(transaction, *getFileKey(stored.slice), now, stored.fileSize);
    transaction.commit();
}

void SQLiteLifetimeRegistry::removeSlice(const SlicePtr& slice, IOperationTimeoutController* busy)
{
    Transaction transaction(pool_.acquire(busy));
    LifetimeStorageTable::remove(transaction, *getFileKey(slice));
    transaction.commit();
}

void SQLiteLifetimeRegistry::enumerateSlicesToClean(std::int64_t amountBytes,
                                                    const LifetimeRegistryCleanEnumeratorCallback& onSliceToClean,
                                                    IOperationTimeoutController* busy)
{
    // The list is read to its end first, because the callback writes.
    std::vector<StoredSlice> files;
    std::int64_t total = 0;
    const double idleSince = clock_() - kFileGracePeriod;
    // The connection is a temporary of this statement, so it is gone before the callbacks below
    // acquire their own.
    LifetimeStorageTable::enumerateByAge(pool_.acquire(busy), [&](const LifetimeStorageTable::Row& row) {
        // Rows come oldest first, so after the first one used within the grace period no later one
        // can be idle.
        if (row.lastAccessTime > idleSince)
            return false;
        if (SlicePtr key = createKeySlice(row)) {
            files.push_back({std::move(key), row.fileSize});
            total += row.fileSize;
        }
        // The file that reaches the amount is included: for 100 bytes, files of 60 each yield two,
        // 120 in total. Too few idle files yield less than was asked.
        return total < amountBytes;
    });

    for (const StoredSlice& file : files) {
        if (!onSliceToClean(file))
            return;
    }
}

std::int64_t SQLiteLifetimeRegistry::getUsedSpace(IOperationTimeoutController* busy)
{
    return selectUsedSpace(pool_.acquire(busy));
}

// Only the two ends of the iterator count, so it must deliver its slices in order. It is used up
// afterwards.
std::int64_t SQLiteLifetimeRegistry::getDataSize(ISlicesIterator& slices, IOperationTimeoutController* busy)
{
    const SlicePtr first = slices.next();
    if (!first)
        return 0;
    SlicePtr last = first;
    while (slices.hasNext())
        last = slices.next();
    return LifetimeStorageTable::getRangeSize(pool_.acquire(busy), *first, *last);
}

void SQLiteLifetimeRegistry::setStorageLimit(std::int64_t limit, IOperationTimeoutController* busy)
{
    // Every file starts with the same fresh time, so none is idle enough to be cleaned for the
    // next three minutes. The mode is not changed here, so further calls repeat this until
    // switchToLimitMode.
    if (mode_ == LifetimeRegistryMode::Unlimit) {
        Transaction transaction(pool_.acquire(busy));
        LifetimeStorageTable::touchAll(transaction, clock_());
        transaction.commit();
    }
    options_.setInt64(kStorageLimitOption, limit, busy);
}

std::int64_t SQLiteLifetimeRegistry::getStorageLimit(IOperationTimeoutController* busy)
{
    if (const std::optional<std::int64_t> limit = options_.getInt64(kStorageLimitOption, busy))
        return *limit;
    throw OrtivelException(formatLocalQuotesCatalogError("getting option value failed"), ErrorCode::General, SQLITE_OK);
}

// Touching, registering and removing all go through here, so any slice of a file leads to its one
// row.
SlicePtr SQLiteLifetimeRegistry::getFileKey(const SlicePtr& slice) const
{
    return strategies_.get(slice->timeframe).getFirstFileSlice(slice);
}

SlicePtr SQLiteLifetimeRegistry::createKeySlice(const LifetimeStorageTable::Row& row) const
{
    const ISliceClass* const sliceClass = sliceClasses_.getSliceClass(row.timeframe);
    // A timeframe without a strategy is turned away here, because StorageCleaner::removeFile calls
    // get on the strategies with it.
    if (!sliceClass || !strategies_.find(row.timeframe) || !sliceClass->isValidSlice(row.position))
        return nullptr;
    return Slice::create(*sliceClass, row.instrument, row.priceStream, row.position);
}

} // namespace ortivel
