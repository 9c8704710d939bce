#pragma once

#include "Common/Locking/IGlobalLock.h"
#include "QuotesCatalog/Database/SQLiteQuotesCatalogUpdater10.h"

namespace ortivel {

/// Brings a catalog database of an older version up to date. Failures are OrtivelExceptions.
class IQuotesCatalogDatabaseUpdater
{
public:
    virtual ~IQuotesCatalogDatabaseUpdater() = default;

    virtual bool needsUpdate() const = 0;

    /// Does nothing when another process got there first. However it ends, a crash included, the file is whole: the old
    /// one or the new.
    virtual void update(IOperationTimeoutController* busy) = 0;
};

/// Changes a copy of the file and renames it into place, under the cache's write lock. It leaves no connection open.
class SQLiteQuotesCatalogUpdater final : public IQuotesCatalogDatabaseUpdater
{
public:
    /// Reads the file's version. A missing file, and one without any table, needs no update.
    SQLiteQuotesCatalogUpdater(std::string databasePath, IGlobalLock& lock, IOperationTimeoutController* busy);

    bool needsUpdate() const override { return version_ != kSchemaVersion; }
    void update(IOperationTimeoutController* busy) override;

private:
    SchemaVersion peekVersion(IOperationTimeoutController* busy) const;
    SchemaVersion readVersion(SQLiteConnectionPool::Access access, IOperationTimeoutController* busy) const;
    void makeCopy() const;
    void applySteps(IOperationTimeoutController* busy) const;
    void replaceWithCopy() const;

    const std::string databasePath_;
    const std::string copyPath_;
    IGlobalLock& lock_;
    SchemaVersion version_;

    /// Oldest first.
    std::vector<std::unique_ptr<ISQLiteQuotesCatalogUpdaterStep>> steps_;
};

} // namespace ortivel
