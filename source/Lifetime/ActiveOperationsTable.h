#pragma once

#include "Common/Database/Transaction.h"

#include <cstdint>

namespace ortivel {

/// The statements on `quotes_active_operations`, which has one row for each reservation.
class ActiveOperationsTable
{
public:
    /// Creates the table when it is missing; throws when it exists with other columns.
    static void create(Transaction& transaction);

    /// One more than the largest id in the table.
    static int getNextId(Transaction& transaction);

    static void insert(Transaction& transaction, int operationId, std::int64_t requiredBytes, double expireDate);

    /// Lowers the required bytes, but not below 0, and moves the expiry.
    static void consume(Transaction& transaction, int operationId, int bytes, double expireDate);

    static void remove(Transaction& transaction, int operationId);

    /// Removes the rows that expire by `now`.
    static void purge(Transaction& transaction, double now);
};

} // namespace ortivel
