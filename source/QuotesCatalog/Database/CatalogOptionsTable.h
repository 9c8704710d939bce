#pragma once

#include "Common/Database/SQLiteConnectionPool.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ortivel {

/// The named settings in `catalog_options`. Each write is a transaction on a connection of its own, so the caller must
/// not be inside one. Safe from any thread; failures are OrtivelExceptions.
class CatalogOptionsTable
{
public:
    explicit CatalogOptionsTable(SQLiteConnectionPool& pool) : pool_(pool) {}

    // Nothing when there is no such option.
    std::optional<int> getInt(std::string_view name, IOperationTimeoutController* busy) const;
    std::optional<std::int64_t> getInt64(std::string_view name, IOperationTimeoutController* busy) const;
    std::optional<std::string> getText(std::string_view name, IOperationTimeoutController* busy) const;
    std::optional<double> getDouble(std::string_view name, IOperationTimeoutController* busy) const;

    // An option that exists keeps its value, and then nothing is written.
    void insertInt(std::string_view name, int value, IOperationTimeoutController* busy);
    void insertInt64(std::string_view name, std::int64_t value, IOperationTimeoutController* busy);
    void insertText(std::string_view name, std::string_view value, IOperationTimeoutController* busy);

    // These insert or replace.
    void setInt(std::string_view name, int value, IOperationTimeoutController* busy);
    void setInt64(std::string_view name, std::int64_t value, IOperationTimeoutController* busy);
    void setDouble(std::string_view name, double value, IOperationTimeoutController* busy);

private:
    SQLiteConnectionPool& pool_;
};

} // namespace ortivel
