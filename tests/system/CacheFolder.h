#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

namespace ortivel::test {

/// The one folder under a data path, once a client has been created.
inline std::filesystem::path cacheFolderIn(const TempFolder& data)
{
    return std::filesystem::directory_iterator(data.path())->path();
}

/// Runs SQL on a cache's database. Returns the rows, each with its columns parted by blanks.
inline std::vector<std::string> runSql(const std::filesystem::path& cacheFolder, const std::string& statements)
{
    const auto addRow = [](void* rows, int count, char** columns, char** /*names*/) {
        std::string& row = static_cast<std::vector<std::string>*>(rows)->emplace_back();
        for (int i = 0; i < count; ++i)
            row.append(i > 0 ? " " : "").append(columns[i] ? columns[i] : "NULL");
        return 0;
    };
    constexpr int kPatienceMs = 60'000;
    std::vector<std::string> rows;
    sqlite3* database = nullptr;
    sqlite3_open_v2((cacheFolder / "catalog.sqlite").c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(database, kPatienceMs);
    EXPECT_EQ(sqlite3_exec(database, statements.c_str(), addRow, &rows, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database);
    sqlite3_close(database);
    return rows;
}

} // namespace ortivel::test
