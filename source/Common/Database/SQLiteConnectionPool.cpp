/*
 * Lends out SQLite connections from a stack of idle ones and opens a new one when the stack is
 * empty. The destructor of a loan puts the connection back through a weak pointer; if the pool has
 * gone, the connection is closed instead. Busy handling is set anew for each loan and cleared on
 * return, since the controller belongs to the borrower. The mutex guards only the idle list, so
 * opening a file or rolling back does not hold up other threads.
 */
#include "Common/Database/SQLiteConnectionPool.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

#include <sqlite3.h>
#include <thread>

namespace ortivel {

namespace {

// SQLite calls this again after each wait until it returns 0, and then the call fails with
// SQLITE_BUSY. A delay of 5 ms sleeps and tries again; a delay of zero gives up.
int sqliteBusyHandler(void* context, int /*count*/)
{
    const std::chrono::milliseconds delay = static_cast<IOperationTimeoutController*>(context)->getNextDelay();
    std::this_thread::sleep_for(delay);
    return delay.count() > 0 ? 1 : 0;
}

// A connection has just one busy handler, so either call here replaces whatever was set before.
void installBusyHandling(sqlite3* connection, IOperationTimeoutController* busy)
{
    constexpr int kDefaultBusyTimeoutMs = 20000;
    if (busy)
        sqlite3_busy_handler(connection, sqliteBusyHandler, busy);
    else
        sqlite3_busy_timeout(connection, kDefaultBusyTimeoutMs);
}

bool execute(sqlite3* connection, const char* sql)
{
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

void SQLiteCloser::operator()(sqlite3* connection) const
{
    sqlite3_close(connection);
}

// A moved-from loan holds no connection, so it returns nothing.
PooledConnection::~PooledConnection()
{
    try {
        if (const auto pool = pool_.lock(); pool && connection_)
            pool->release(std::move(connection_));
    } catch (...) {
        // No memory to keep it: the connection has been closed instead.
    }
}

PooledConnection SQLiteConnectionPool::acquire(IOperationTimeoutController* busy)
{
    SQLiteConnection connection = takeIdle();
    if (connection)
        installBusyHandling(connection.get(), busy);
    else
        connection = open(busy);
    return {weak_from_this(), std::move(connection)};
}

SQLiteConnection SQLiteConnectionPool::takeIdle()
{
    const std::lock_guard lock(mutex_);
    if (idle_.empty())
        return nullptr;
    SQLiteConnection connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
}

SQLiteConnection SQLiteConnectionPool::open(IOperationTimeoutController* busy) const
{
    sqlite3* handle = nullptr;
    const int mode = access_ == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int result = sqlite3_open_v2(databasePath_.c_str(), &handle, mode | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Takes ownership before the result is checked, because SQLite usually gives out a handle even
    // when the open fails, and that handle must still be closed.
    SQLiteConnection connection(handle);
    if (result != SQLITE_OK)
        throw OrtivelException(formatCannotOpenSQLiteDatabase(sqlite3_errmsg(handle)));
    installBusyHandling(handle, busy);
    // SQLite sets foreign key checks per connection, so a new connection must ask for them itself.
    if (!execute(handle, "PRAGMA foreign_keys = ON"))
        throw OrtivelException(formatLocalQuotesCatalogError(sqlite3_errmsg(handle)));
    return connection;
}

void SQLiteConnectionPool::release(SQLiteConnection connection)
{
    const bool inTransaction = sqlite3_get_autocommit(connection.get()) == 0;
    // A connection that cannot be rolled back is dropped rather than kept, or the next borrower
    // would start inside an old transaction.
    if (inTransaction && !execute(connection.get(), "ROLLBACK TRANSACTION"))
        return;

    // The borrower's controller is about to go.
    sqlite3_busy_handler(connection.get(), nullptr, nullptr);
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

} // namespace ortivel
