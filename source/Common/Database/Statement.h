#pragma once

#include "Common/Database/SQLiteConnectionPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace ortivel {

enum class StepResult
{
    Done,
    Row,
    ConstraintViolation,
};

/// One prepared statement, which can run many times. It must not outlive its connection.
///
/// Arguments are bound by position: texts (copied), int, std::int64_t, double, and std::uint32_t as the int with the
/// same bits. Every failure is an OrtivelException: ErrorCode::DatabaseBusy once the connection's controller gives up,
/// otherwise ErrorCode::General with SQLite's result as the subcode.
///
///     Statement select(connection, "SELECT name FROM t WHERE id > ?");
///     for (bool row = select.query(7); row; row = select.next())
///         names.push_back(select.getText(0));
class Statement
{
public:
    Statement(const PooledConnection& connection, const char* sql);
    Statement(PooledConnection&& connection, const char* sql) = delete;

    /// Binds the arguments and takes the first step.
    template <class... Args>
    StepResult run(const Args&... args)
    {
        reset();
        [[maybe_unused]] int index = 0;
        int results = 0;
        ((results |= bind(++index, args)), ...);
        checkBindResults(results);
        return step();
    }

    /// The same for a SELECT: true when it stands on a row.
    template <class... Args>
    bool query(const Args&... args)
    {
        return run(args...) == StepResult::Row;
    }

    /// Moves to the next row; false after the last.
    bool next() { return step() == StepResult::Row; }

    // The columns of the current row. NULL reads as zero or as the empty text.
    bool isNull(int column) const;
    int getInt(int column) const;
    std::uint32_t getUnsigned(int column) const { return static_cast<std::uint32_t>(getInt(column)); }
    std::int64_t getInt64(int column) const;
    double getDouble(int column) const;
    std::string getText(int column) const;

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt* statement) const;
    };

    void reset();
    int bind(int index, std::string_view value);
    int bind(int index, int value);
    int bind(int index, std::uint32_t value) { return bind(index, static_cast<int>(value)); }
    int bind(int index, std::int64_t value);
    int bind(int index, double value);
    static void checkBindResults(int results);
    StepResult step();

    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

} // namespace ortivel
