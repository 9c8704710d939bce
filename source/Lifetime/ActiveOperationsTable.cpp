/*
 * Keeps the space reservations as rows that carry the bytes still expected and an expiry date.
 * Each method runs its SQL inside the caller's transaction, so the caller decides which steps take
 * effect together. In particular, `getNextId` and the `insert` that uses its result belong in one
 * transaction, or two writers could choose the same id.
 */
#include "Lifetime/ActiveOperationsTable.h"

namespace ortivel {

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS quotes_active_operations (operation_id UNSIGNED INTEGER NOT NULL,"
    "required_bytes UNSIGNED INTEGER NOT NULL, expire_date  REAL NOT NULL,PRIMARY KEY (operation_id));";
constexpr const char* kCheckColumns =
    "SELECT operation_id, required_bytes, expire_date FROM quotes_active_operations LIMIT 1";
constexpr const char* kSelectLargestId = "SELECT IFNULL(MAX(operation_id), 0)FROM quotes_active_operations";
constexpr const char* kInsert =
    "INSERT INTO quotes_active_operations(operation_id, required_bytes, expire_date) VALUES (?, ?, ?)";
constexpr const char* kConsume =
    "UPDATE quotes_active_operations SET expire_date=?1, "
    "required_bytes=CASE WHEN required_bytes - ?2 < 0 THEN 0 ELSE required_bytes - ?2 END WHERE operation_id=?3";
constexpr const char* kDelete = "DELETE FROM quotes_active_operations WHERE operation_id=?";
constexpr const char* kPurge = "DELETE FROM quotes_active_operations WHERE expire_date <= ?";

} // namespace

void ActiveOperationsTable::create(Transaction& transaction)
{
    Statement(transaction, kCreate).run();
    // IF NOT EXISTS accepts any table of that name, so this query names each column to make a
    // differing table fail here.
    Statement(transaction, kCheckColumns).run();
}

int ActiveOperationsTable::getNextId(Transaction& transaction)
{
    Statement select(transaction, kSelectLargestId);
    select.run();
    // An empty table gives 1. Ids return: with rows 1, 2 and 3, removing 3 makes 3 the next id
    // again.
    return select.getInt(0) + 1;
}

void ActiveOperationsTable::insert(Transaction& transaction, int operationId, std::int64_t requiredBytes,
                                   double expireDate)
{
    Statement(transaction, kInsert).run(operationId, requiredBytes, expireDate);
}

void ActiveOperationsTable::consume(Transaction& transaction, int operationId, int bytes, double expireDate)
{
    // The SQL uses the byte count twice, hence its numbered parameters: date, bytes, id. Consuming
    // 130 of 100 leaves 0.
    Statement(transaction, kConsume).run(expireDate, bytes, operationId);
}

void ActiveOperationsTable::remove(Transaction& transaction, int operationId)
{
    Statement(transaction, kDelete).run(operationId);
}

void ActiveOperationsTable::purge(Transaction& transaction, double now)
{
    Statement(transaction, kPurge).run(now);
}

} // namespace ortivel
