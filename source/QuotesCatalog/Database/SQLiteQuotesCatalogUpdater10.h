#pragma once

#include "QuotesCatalog/Database/CatalogSchema.h"

namespace ortivel {

/// Takes a copy of the database from one version of the schema to the next.
class ISQLiteQuotesCatalogUpdaterStep
{
public:
    virtual ~ISQLiteQuotesCatalogUpdaterStep() = default;

    /// Leaves no connection open.
    virtual void apply(IOperationTimeoutController* busy) = 0;

    virtual SchemaVersion fromVersion() const = 0;
    virtual SchemaVersion toVersion() const = 0;
};

/// Drops the instruments, whose table has changed, so that the next update downloads them again.
class SQLiteQuotesCatalogUpdater10 final : public ISQLiteQuotesCatalogUpdaterStep
{
public:
    explicit SQLiteQuotesCatalogUpdater10(std::string copyPath) : copyPath_(std::move(copyPath)) {}

    void apply(IOperationTimeoutController* busy) override;
    SchemaVersion fromVersion() const override { return {1, 0}; }
    SchemaVersion toVersion() const override { return {1, 1}; }

private:
    const std::string copyPath_;
};

} // namespace ortivel
