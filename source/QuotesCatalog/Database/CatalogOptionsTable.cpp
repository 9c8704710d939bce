/*
 * Reads and writes the named settings through three templates, one each for reading, inserting and
 * replacing; the public methods only fix the value type and hand over a pooled connection. A read
 * steps a single SELECT on that connection. Both kinds of write move the connection into a
 * Transaction and commit at the end, but they treat an existing name differently: an insert leaves
 * it alone, a set overwrites it.
 */
#include "QuotesCatalog/Database/CatalogOptionsTable.h"

#include "Common/Database/Transaction.h"

namespace ortivel {

namespace {

constexpr const char* kSelect = "SELECT option_value FROM catalog_options WHERE option_name=? LIMIT 1";
constexpr const char* kInsert = "INSERT INTO catalog_options(option_name, option_value) VALUES (?, ?)";
// The numbered parameters let this take name and value in the same order as kInsert, though the
// value comes first in the text.
constexpr const char* kUpdate = "UPDATE catalog_options SET option_value=?2 WHERE option_name = ?1";

// T follows from the getter that is passed: &Statement::getInt64 makes the result an optional of
// std::int64_t.
template <class T>
std::optional<T> get(const PooledConnection& connection, std::string_view name, T (Statement::*column)(int) const)
{
    Statement select(connection, kSelect);
    if (!select.query(name))
        return std::nullopt;
    return (select.*column)(0);
}

template <class T>
void insert(PooledConnection connection, std::string_view name, T value)
{
    // The temporary statement is gone when the condition ends, before the connection moves into
    // the transaction.
    if (Statement(connection, kSelect).query(name))
        return;

    // Another process may get in first; its value then stays.
    Transaction transaction(std::move(connection));
    Statement(transaction, kInsert).run(name, value);
    transaction.commit();
}

template <class T>
void set(PooledConnection connection, std::string_view name, T value)
{
    Transaction transaction(std::move(connection));
    // option_name is the primary key, so the INSERT of a known name is refused. Changing 1 to 2
    // fails there, and the UPDATE then writes 2 within the same transaction.
    if (Statement(transaction, kInsert).run(name, value) == StepResult::ConstraintViolation)
        Statement(transaction, kUpdate).run(name, value);
    transaction.commit();
}

} // namespace

std::optional<int> CatalogOptionsTable::getInt(std::string_view name, IOperationTimeoutController* busy) const
{
    return get(pool_.acquire(busy), name, &Statement::getInt);
}

std::optional<std::int64_t> CatalogOptionsTable::getInt64(std::string_view name,
                                                          IOperationTimeoutController* busy) const
{
    return get(pool_.acquire(busy), name, &Statement::getInt64);
}

std::optional<std::string> CatalogOptionsTable::getText(std::string_view name, IOperationTimeoutController* busy) const
{
    return get(pool_.acquire(busy), name, &Statement::getText);
}

std::optional<double> CatalogOptionsTable::getDouble(std::string_view name, IOperationTimeoutController* busy) const
{
    return get(pool_.acquire(busy), name, &Statement::getDouble);
}

void CatalogOptionsTable::insertInt(std::string_view name, int value, IOperationTimeoutController* busy)
{
    insert(pool_.acquire(busy), name, value);
}

void CatalogOptionsTable::insertInt64(std::string_view name, std::int64_t value, IOperationTimeoutController* busy)
{
    insert(pool_.acquire(busy), name, value);
}

void CatalogOptionsTable::insertText(std::string_view name, std::string_view value, IOperationTimeoutController* busy)
{
    insert(pool_.acquire(busy), name, value);
}

void CatalogOptionsTable::setInt(std::string_view name, int value, IOperationTimeoutController* busy)
{
    set(pool_.acquire(busy), name, value);
}

void CatalogOptionsTable::setInt64(std::string_view name, std::int64_t value, IOperationTimeoutController* busy)
{
    set(pool_.acquire(busy), name, value);
}

void CatalogOptionsTable::setDouble(std::string_view name, double value, IOperationTimeoutController* busy)
{
    set(pool_.acquire(busy), name, value);
}

} // namespace ortivel
