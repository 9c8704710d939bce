#pragma once

#include "Common/Timeouts/OperationTimeoutController.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace ortivel {

struct SQLiteCloser
{
    void operator()(sqlite3* connection) const;
};

using SQLiteConnection = std::unique_ptr<sqlite3, SQLiteCloser>;

class SQLiteConnectionPool;

/// A connection on loan to one thread. It goes back to its pool, rolled back if it is still in a transaction, or is
/// closed when the pool has gone.
class PooledConnection
{
public:
    PooledConnection(PooledConnection&&) = default;
    ~PooledConnection();

    sqlite3* get() const { return connection_.get(); }

private:
    friend class SQLiteConnectionPool;

    PooledConnection(std::weak_ptr<SQLiteConnectionPool> pool, SQLiteConnection connection)
        : pool_(std::move(pool)), connection_(std::move(connection))
    {}

    std::weak_ptr<SQLiteConnectionPool> pool_;
    SQLiteConnection connection_;
};

/// The connections to one database file, opened on demand and reused. Safe from any thread. Create it with
/// std::make_shared.
class SQLiteConnectionPool : public std::enable_shared_from_this<SQLiteConnectionPool>
{
public:
    enum class Access
    {
        /// Creates a missing file.
        ReadWrite,
        /// Changes nothing on disk, and so cannot roll back what a killed writer left.
        ReadOnly,
    };

    explicit SQLiteConnectionPool(std::string databasePath, Access access = Access::ReadWrite)
        : databasePath_(std::move(databasePath)), access_(access)
    {}

    /// A connection whose busy waits obey `busy`, which must outlive the loan; null waits 20 seconds for each
    /// statement. Throws OrtivelException when the file cannot be opened.
    PooledConnection acquire(IOperationTimeoutController* busy);

private:
    friend class PooledConnection;

    SQLiteConnection takeIdle();
    SQLiteConnection open(IOperationTimeoutController* busy) const;
    void release(SQLiteConnection connection);

    const std::string databasePath_;
    const Access access_;
    std::mutex mutex_;
    std::vector<SQLiteConnection> idle_;
};

} // namespace ortivel
