#pragma once

#include "Common/Database/SQLiteConnectionPool.h"
#include "Lifetime/ILifetimeRegistry.h"
#include "Lifetime/LifetimeStorageTable.h"
#include "QuotesCatalog/Database/CatalogOptionsTable.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/FileLocationStrategies.h"
#include "Slices/ISliceClass.h"

#include <atomic>
#include <string>

namespace ortivel {

/// The registry in two tables of the catalog's database. Its transactions are all that keeps threads and processes
/// apart.
class SQLiteLifetimeRegistry final : public ILifetimeRegistry
{
public:
    /// Creates what the database lacks. What is passed by reference must outlive the registry.
    SQLiteLifetimeRegistry(const std::string& basePath, const ISliceClassesProvider& sliceClasses,
                           const FileLocationStrategies& strategies, SQLiteConnectionPool& pool, LifetimeClock clock,
                           IOperationTimeoutController* busy);

    std::optional<Reservation> reserveSpace(std::int64_t requiredBytes, std::int64_t limit,
                                            IOperationTimeoutController* busy) override;
    Reservation consumeReservedSpace(const Reservation& reservation, int bytes,
                                     IOperationTimeoutController* busy) override;
    void releaseOperation(const Reservation& reservation, IOperationTimeoutController* busy) override;
    void purgeExpiredOperations(IOperationTimeoutController* busy) override;
    void touchSlices(const SliceList& slices, IOperationTimeoutController* busy) override;
    void registerSlices(const std::vector<StoredSlice>& slices, IOperationTimeoutController* busy) override;
    void removeSlice(const SlicePtr& slice, IOperationTimeoutController* busy) override;
    void enumerateSlicesToClean(std::int64_t amountBytes, const LifetimeRegistryCleanEnumeratorCallback& onSliceToClean,
                                IOperationTimeoutController* busy) override;
    std::int64_t getUsedSpace(IOperationTimeoutController* busy) override;
    std::int64_t getDataSize(ISlicesIterator& slices, IOperationTimeoutController* busy) override;
    void setStorageLimit(std::int64_t limit, IOperationTimeoutController* busy) override;
    std::int64_t getStorageLimit(IOperationTimeoutController* busy) override;
    void switchToUnlimitMode() override { mode_ = LifetimeRegistryMode::Unlimit; }
    void switchToLimitMode() override { mode_ = LifetimeRegistryMode::Limit; }

private:
    /// Whether this process last saw a limit. Reservations do not go by it, since another thread may switch it between
    /// two calls: they go by the limit that they are given and by the row that they have.
    enum class LifetimeRegistryMode
    {
        Unlimit,
        Limit,
    };

    SlicePtr getFileKey(const SlicePtr& slice) const;

    /// Null for a row that names no file of ours.
    SlicePtr createKeySlice(const LifetimeStorageTable::Row& row) const;

    const ISliceClassesProvider& sliceClasses_;
    const FileLocationStrategies& strategies_;
    SQLiteConnectionPool& pool_;
    const LifetimeClock clock_;
    CatalogOptionsTable options_;
    std::atomic<LifetimeRegistryMode> mode_{LifetimeRegistryMode::Unlimit};
};

} // namespace ortivel
