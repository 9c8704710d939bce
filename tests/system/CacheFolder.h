#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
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

/// Every file of a cache but the catalog and the lock, by its path in the cache, with its size.
inline std::map<std::string, std::int64_t> historyFilesIn(const std::filesystem::path& cacheFolder)
{
    std::map<std::string, std::int64_t> sizes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cacheFolder)) {
        const std::string name = entry.path().lexically_relative(cacheFolder);
        if (entry.is_regular_file() && !name.starts_with("catalog.sqlite") && name != ".lock")
            sizes[name] = static_cast<std::int64_t>(entry.file_size());
    }
    return sizes;
}

/// The bytes of each reservation.
inline std::vector<std::string> reservationsIn(const std::filesystem::path& cacheFolder)
{
    return runSql(cacheFolder, "SELECT required_bytes FROM quotes_active_operations");
}

/// The registry has exactly the files on disk with their sizes, the catalog marks slices in exactly those files, and
/// nothing is reserved.
inline void expectBookkeepingInStep(const std::filesystem::path& cacheFolder)
{
    const std::string select =
        "SELECT DISTINCT replace(instrument,'/','')||'_'||price_stream||'/'||timeframe||CASE timeframe "
        "WHEN 'm1' THEN printf('/%d_%d-%d', year, week, min(week+3, 53)) WHEN 'H1' THEN '/'||year ELSE '' END||"
        "'.hst'";
    const std::string from =
        " FROM (SELECT *, year_slice_number>>16 AS year, ((year_slice_number&65535)-1)/4*4+1 AS week FROM ";

    std::vector<std::string> onDisk;
    std::vector<std::string> names;
    for (const auto& [name, size] : historyFilesIn(cacheFolder)) {
        onDisk.push_back(name + ' ' + std::to_string(size));
        names.push_back(name);
    }
    EXPECT_EQ(runSql(cacheFolder, select + ", file_size_bytes" + from + "quotes_storage_lifetime) ORDER BY 1"), onDisk);
    EXPECT_EQ(runSql(cacheFolder, select + from + "quotes_catalog WHERE local_crc NOT NULL) ORDER BY 1"), names);
    EXPECT_EQ(reservationsIn(cacheFolder), std::vector<std::string>{});
}

} // namespace ortivel::test
