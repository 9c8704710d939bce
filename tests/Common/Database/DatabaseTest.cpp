/*
 * Runs the SQLite layer against a real database file: pooled connections, prepared statements,
 * transactions and the retry budget for a locked database. Each case borrows connections from a
 * pool, builds statements or transactions on them and gives them back when they leave scope.
 * Several cases depend on that scope order, because an open transaction blocks other writers. The
 * last case checks the series of retry delays by itself, without a database.
 */
#include "Common/Database/Transaction.h"
#include "Common/Errors/FailsWith.h"
#include "Common/Errors/Messages.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <numeric>
#include <optional>
#include <thread>

namespace ortivel {
namespace {

using namespace std::chrono_literals;
using test::failsWith;

// GoogleTest builds a new fixture for each case, so each starts with its own folder, pool and
// empty table. The parent column refers to the table itself, which lets a single table show
// foreign key violations.
class Database : public testing::Test
{
protected:
    Database()
    {
        const PooledConnection connection = pool_->acquire(nullptr);
        Statement(connection, "CREATE TABLE t (id INTEGER PRIMARY KEY, parent REFERENCES t)").run();
    }

    int countRows()
    {
        // Borrows its own connection, so a transaction that should count must have been committed
        // before. The -1 keeps a query without a row apart from an empty table.
        const PooledConnection connection = pool_->acquire(nullptr);
        Statement count(connection, "SELECT COUNT(*) FROM t");
        return count.query() ? count.getInt(0) : -1;
    }

    // Must stay above pool_, whose initializer uses the folder. Members are destroyed in reverse,
    // so the fixture lets go of the pool before the folder goes.
    test::TempFolder folder_;
    std::shared_ptr<SQLiteConnectionPool> pool_ = std::make_shared<SQLiteConnectionPool>(folder_ / "test.sqlite");
};

TEST_F(Database, ValuesComeBackAsTheyWereBound)
{
    const PooledConnection connection = pool_->acquire(nullptr);
    // ?3 names the third parameter and the next plain ? continues with the fourth, so five values
    // are bound for six columns.
    Statement select(connection, "SELECT ?, ?, ?3, ?, ?, NULL");
    ASSERT_TRUE(select.query(std::string("'; DROP TABLE t"), std::string_view(), 0xFFFFFFFEU,
                             std::int64_t{5'000'000'000}, 45000.1));
    EXPECT_EQ(select.getText(0), "'; DROP TABLE t");
    // An empty string_view must arrive as empty text and not as NULL, even though it has no data
    // pointer.
    EXPECT_FALSE(select.isNull(1));
    // The unsigned value is stored as a signed 32-bit number, so 0xFFFFFFFE reads as -2 unless
    // getUnsigned turns it back.
    EXPECT_EQ(select.getInt64(2), -2);
    EXPECT_EQ(select.getUnsigned(2), 0xFFFFFFFEU);
    EXPECT_EQ(select.getInt64(3), 5'000'000'000);
    EXPECT_EQ(select.getDouble(4), 45000.1);
    EXPECT_TRUE(select.isNull(5));
    EXPECT_EQ(select.getText(5), "");
    EXPECT_FALSE(select.next());
}

TEST_F(Database, AStatementGoesOnAfterAConstraintViolation)
{
    const PooledConnection connection = pool_->acquire(nullptr);
    Statement insert(connection, "INSERT INTO t VALUES (?, ?)");
    // Row 1 names itself as its parent, which SQLite accepts. The same statement is then run again
    // after each violation, so a failed run must leave it ready for new values.
    EXPECT_EQ(insert.run(1, 1), StepResult::Done);
    EXPECT_EQ(insert.run(1, 1), StepResult::ConstraintViolation);
    EXPECT_EQ(insert.run(2, 99), StepResult::ConstraintViolation) << "foreign keys are enforced";
    EXPECT_EQ(insert.run(2, 1), StepResult::Done);
}

TEST_F(Database, FailuresCarrySQLitesResult)
{
    const PooledConnection connection = pool_->acquire(nullptr);
    // The failures come at different stages: a missing table when the statement is prepared, a
    // wrong type when it runs, a surplus value when it is bound. The lambdas build everything
    // themselves, because the matcher may call them twice.
    EXPECT_THAT([&] { Statement(connection, "SELECT * FROM missing"); },
                failsWith(formatLocalQuotesCatalogError("no such table: missing"), ErrorCode::General, SQLITE_ERROR));
    EXPECT_THAT([&] { Statement(connection, "INSERT INTO t VALUES (?, NULL)").run("text"); },
                failsWith(formatLocalQuotesCatalogError("datatype mismatch"), ErrorCode::General, SQLITE_MISMATCH));
    EXPECT_THAT([&] { Statement(connection, "SELECT ?").run(1, 2); },
                failsWith(formatSqlBindingFailed(), ErrorCode::General, SQLITE_RANGE));
    EXPECT_THAT([&] { std::make_shared<SQLiteConnectionPool>(folder_ / "no/folder")->acquire(nullptr); },
                failsWith(formatCannotOpenSQLiteDatabase("unable to open database file"), ErrorCode::General));
}

TEST_F(Database, OnlyACommittedTransactionCounts)
{
    // The uncommitted round comes first: had its row 7 stayed, the second insert would break the
    // primary key. The inner block ends the transaction before the rows are counted.
    for (const bool commits : {false, true}) {
        {
            Transaction transaction(pool_->acquire(nullptr));
            Statement(transaction, "INSERT INTO t VALUES (7, NULL)").run();
            EXPECT_EQ(transaction.getLastInsertRowId(), 7);
            if (commits)
                transaction.commit();
        }
        EXPECT_EQ(countRows(), commits ? 1 : 0);
    }
}

TEST_F(Database, TheConnectionReturnedLastIsLentFirstAndMayOutliveThePool)
{
    sqlite3* returnedLast = nullptr;
    {
        const PooledConnection first = pool_->acquire(nullptr);
        const PooledConnection second = pool_->acquire(nullptr);
        EXPECT_NE(first.get(), second.get());
        // Locals are destroyed in reverse order, so second goes back to the pool before first, and
        // first is the one returned last.
        returnedLast = first.get();
    }
    const PooledConnection connection = pool_->acquire(nullptr);
    EXPECT_EQ(connection.get(), returnedLast);
    pool_.reset();
    EXPECT_TRUE(Statement(connection, "SELECT 1").query());
}

TEST_F(Database, ABusyWaitEndsWithItsBudgetOrItsTask)
{
    CancelSQLiteRetriesController task;
    OperationTimeoutController brief(20ms);
    OperationTimeoutExternalCancelController endless(task, 24h);
    const auto isBusy = failsWith(formatSQLiteTooSlow(), ErrorCode::DatabaseBusy, SQLITE_BUSY);

    // Holds the write lock until the end of the test, so the transactions below can only wait and
    // then give up.
    const Transaction writer(pool_->acquire(nullptr));
    EXPECT_THAT([&] { Transaction(pool_->acquire(&brief)); }, isBusy);
    // The cancel may come before or during the wait; either way the 24 hours must be cut short.
    // The thread is declared after task and joins in its destructor, so task outlives it.
    const std::jthread canceller([&] { task.cancel(); });
    EXPECT_THAT([&] { Transaction(pool_->acquire(&endless)); }, isBusy);
}

TEST_F(Database, WritersTakeTurns)
{
    constexpr int kWriters = 6;
    constexpr int kRows = 5;
    std::vector<std::jthread> writers;
    for (int i = 0; i < kWriters; ++i) {
        // The number is captured by value, because the loop changes it while the threads run.
        writers.emplace_back([&, i] {
            OperationTimeoutController budget;
            for (int row = 0; row < kRows; ++row) {
                Transaction transaction(pool_->acquire(i % 2 ? &budget : nullptr));
                // The key is the current row count, so two writers that saw the same count would
                // collide and one row would be lost. Reaching 30 rows shows that reading and
                // inserting happened as one turn.
                Statement(transaction, "INSERT INTO t SELECT COUNT(*), NULL FROM t").run();
                transaction.commit();
            }
        });
    }
    // Destroying a jthread joins it, so all writers are done before the count.
    writers.clear();
    EXPECT_EQ(countRows(), kWriters * kRows);
}

TEST(OperationTimeoutController, BacksOffUntilTheBudgetIsSpent)
{
    OperationTimeoutController budget;
    std::vector<std::int64_t> delays;
    for (auto delay = budget.getNextDelay(); delay != 0ms; delay = budget.getNextDelay())
        delays.push_back(delay.count());

    EXPECT_EQ(budget.getNextDelay(), 0ms);
    EXPECT_EQ(delays.size(), 308U);
    // The 13 delays listed below add up to 428 ms, and the other 295 to 29500 ms, which is 100 ms
    // each on average.
    EXPECT_EQ(std::reduce(delays.begin(), delays.end()), 29928);
    delays.resize(13);
    EXPECT_THAT(delays, testing::ElementsAre(1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100, 100));
}

} // namespace
} // namespace ortivel
