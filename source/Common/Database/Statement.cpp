/*
 * Runs prepared SQLite statements: the constructor compiles the SQL, and each run resets the
 * statement, binds the arguments by position, checks the bindings and steps. A step ends as done,
 * row or constraint violation, and other results become exceptions. The reset has to come first,
 * because SQLite refuses to bind to a statement that is still part way through its rows. Column
 * reads refer to the row of the latest step.
 */
#include "Common/Database/Statement.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

#include <sqlite3.h>

namespace ortivel {

namespace {

// Must run before another call on the same connection, because sqlite3_errmsg describes the most
// recent one.
[[noreturn]] void throwSQLiteError(sqlite3* connection, int result)
{
    if (result == SQLITE_BUSY)
        throw OrtivelException(formatSQLiteTooSlow(), ErrorCode::DatabaseBusy, result);
    throw OrtivelException(formatLocalQuotesCatalogError(sqlite3_errmsg(connection)), ErrorCode::General, result);
}

sqlite3_stmt* sqlitePrepare(sqlite3* connection, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (const int result = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr); result != SQLITE_OK)
        throwSQLiteError(connection, result);
    return statement;
}

StepResult sqliteStep(sqlite3_stmt* statement)
{
    switch (const int result = sqlite3_step(statement)) {
    case SQLITE_DONE:
        return StepResult::Done;
    case SQLITE_ROW:
        return StepResult::Row;
    // A broken constraint is an answer for the caller, not an exception: inserting a duplicate key
    // ends here.
    case SQLITE_CONSTRAINT:
        return StepResult::ConstraintViolation;
    default:
        throwSQLiteError(sqlite3_db_handle(statement), result);
    }
}

} // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

Statement::Statement(const PooledConnection& connection, const char* sql)
    : statement_(sqlitePrepare(connection.get(), sql))
{}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

int Statement::getInt(int column) const
{
    return sqlite3_column_int(statement_.get(), column);
}

std::int64_t Statement::getInt64(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

double Statement::getDouble(int column) const
{
    return sqlite3_column_double(statement_.get(), column);
}

std::string Statement::getText(int column) const
{
    // The pointer is null for a NULL column and is valid only until the statement moves on, so the
    // text is copied at once, up to its first zero byte.
    const unsigned char* text = sqlite3_column_text(statement_.get(), column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void Statement::reset()
{
    // The result is ignored because it only repeats a failure of the previous step, which has
    // already been reported.
    sqlite3_reset(statement_.get());
}

int Statement::bind(int index, std::string_view value)
{
    // SQLite would take the null pointer of an empty view for NULL.
    const char* text = value.empty() ? "" : value.data();
    return sqlite3_bind_text64(statement_.get(), index, text, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int Statement::bind(int index, int value)
{
    return sqlite3_bind_int(statement_.get(), index, value);
}

int Statement::bind(int index, std::int64_t value)
{
    return sqlite3_bind_int64(statement_.get(), index, value);
}

int Statement::bind(int index, double value)
{
    return sqlite3_bind_double(statement_.get(), index, value);
}

void Statement::checkBindResults(int results)
{
    // SQLITE_OK is 0, so the combined bind results are zero only when each bind succeeded.
    if (results != SQLITE_OK)
        throw OrtivelException(formatSqlBindingFailed(), ErrorCode::General, results);
}

StepResult Statement::step()
{
    return sqliteStep(statement_.get());
}

} // namespace ortivel
