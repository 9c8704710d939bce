/*
 * Takes the write lock at the start with BEGIN IMMEDIATE, so a competing writer is met in the
 * constructor and not at the first INSERT.
 */
#include "Common/Database/Transaction.h"

#include <sqlite3.h>

namespace ortivel {

Transaction::Transaction(PooledConnection connection) : PooledConnection(std::move(connection))
{
    Statement(*this, "BEGIN IMMEDIATE TRANSACTION").run();
}

void Transaction::commit()
{
    Statement(*this, "END TRANSACTION").run();
}

std::int64_t Transaction::getLastInsertRowId() const
{
    return sqlite3_last_insert_rowid(get());
}

} // namespace ortivel
