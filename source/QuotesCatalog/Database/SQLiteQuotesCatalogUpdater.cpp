#include "QuotesCatalog/Database/SQLiteQuotesCatalogUpdater.h"

#include "Common/Database/Statement.h"
#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "Common/Files/FileUtils.h"
#include "Common/Locking/GlobalLockGuard.h"
#include "QuotesCatalog/Database/CatalogOptionsTable.h"

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>

namespace ortivel {

namespace {

using Access = SQLiteConnectionPool::Access;
using LockMode = GlobalLockGuard::Mode;

GlobalLockGuard waitForLock(IGlobalLock& lock, LockMode mode)
{
    constexpr std::chrono::milliseconds kTimeout{180000};
    if (!(mode == LockMode::Read ? lock.lockRead(kTimeout) : lock.lockWrite(kTimeout)))
        throw OrtivelException(formatCannotLockCacheExclusively());
    return {lock, mode};
}

bool hasAnyTable(const PooledConnection& connection)
{
    return Statement(connection, "SELECT 1 FROM sqlite_master WHERE type='table' LIMIT 1").query();
}

void removeLeftover(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        throw OrtivelException(formatCannotRemoveFile(path, error.value()));
}

} // namespace

SQLiteQuotesCatalogUpdater::SQLiteQuotesCatalogUpdater(std::string databasePath, IGlobalLock& lock,
                                                       IOperationTimeoutController* busy)
    : databasePath_(std::move(databasePath)), copyPath_(databasePath_ + ".backup"), lock_(lock),
      version_(peekVersion(busy))
{
    steps_.push_back(std::make_unique<SQLiteQuotesCatalogUpdater10>(copyPath_));
}

void SQLiteQuotesCatalogUpdater::update(IOperationTimeoutController* busy)
{
    const GlobalLockGuard guard = waitForLock(lock_, LockMode::Write);

    // This read also rolls back what a killed writer left, so the file alone holds all there is to copy.
    version_ = readVersion(Access::ReadWrite, busy);
    if (!needsUpdate())
        return;
    makeCopy();
    applySteps(busy);
    replaceWithCopy();
    version_ = kSchemaVersion;
}

SchemaVersion SQLiteQuotesCatalogUpdater::peekVersion(IOperationTimeoutController* busy) const
{
    // Without the cache lock, an upgrade may replace the file under this connection. One that could write would then
    // take the new file's journal for a crashed writer's, and delete it.
    try {
        return readVersion(Access::ReadOnly, busy);
    } catch (const OrtivelException& failure) {
        if (failure.getSubCode() != SQLITE_READONLY)
            throw;
    }

    // There is a journal to roll back.
    const GlobalLockGuard guard = waitForLock(lock_, LockMode::Read);
    return readVersion(Access::ReadWrite, busy);
}

SchemaVersion SQLiteQuotesCatalogUpdater::readVersion(Access access, IOperationTimeoutController* busy) const
{
    if (std::error_code ignored; !std::filesystem::exists(databasePath_, ignored))
        return kSchemaVersion;
    const auto pool = std::make_shared<SQLiteConnectionPool>(databasePath_, access);
    if (!hasAnyTable(pool->acquire(busy)))
        return kSchemaVersion;
    const CatalogOptionsTable options(*pool);
    return {options.getInt(kMajorVersionOption, busy).value_or(kSchemaVersion.major),
            options.getInt(kMinorVersionOption, busy).value_or(kSchemaVersion.minor)};
}

void SQLiteQuotesCatalogUpdater::makeCopy() const
{
    // SQLite would play the journal of a killed upgrade back into the new copy.
    removeLeftover(copyPath_ + "-journal");
    removeLeftover(copyPath_);

    std::error_code error;
    std::filesystem::copy_file(databasePath_, copyPath_, error);
    if (error)
        throw OrtivelException(formatCannotWriteToFile(copyPath_, error.value()));
    if (getFileSize(copyPath_) != getFileSize(databasePath_))
        throw OrtivelException(formatCannotWriteAllData(copyPath_));
}

void SQLiteQuotesCatalogUpdater::applySteps(IOperationTimeoutController* busy) const
{
    auto step = std::ranges::find_if(steps_, [this](const auto& each) { return each->fromVersion() == version_; });
    if (step == steps_.end())
        throw OrtivelException(formatNoCatalogUpdateSteps(version_.major, version_.minor));
    for (; step != steps_.end(); ++step)
        (*step)->apply(busy);
}

void SQLiteQuotesCatalogUpdater::replaceWithCopy() const
{
    // The steps' commits have put the whole copy on the disk.
    std::error_code error;
    std::filesystem::rename(copyPath_, databasePath_, error);
    if (error)
        throw OrtivelException(formatCannotRenameFile(copyPath_, databasePath_, error.value()));
}

} // namespace ortivel
