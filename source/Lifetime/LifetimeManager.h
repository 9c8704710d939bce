#pragma once

#include "Common/Database/SQLiteConnectionPool.h"
#include "Common/Logging/LoggerDecorator.h"
#include "Lifetime/ILifetimeManager.h"
#include "Lifetime/ILifetimeRegistry.h"
#include "Lifetime/StorageCleaner.h"
#include "Platform/Os/CalendarTime.h"
#include "QuotesCatalog/ILocalQuotesCatalogModifier.h"
#include "Slices/ISliceClass.h"

#include <memory>
#include <mutex>
#include <string>

namespace ortivel {

/// The bookkeeping of one cache. Every fact lives in the database, where other processes change it too; the one mutex
/// only keeps a read of the storage limit from switching the registry's mode back behind a concurrent store.
class LifetimeManager final : public ILifetimeManager
{
public:
    /// `basePath` is the cache directory, ending in '/'. What is passed by reference must outlive the manager.
    LifetimeManager(std::string basePath, ILocalQuotesCatalogModifier& catalog,
                    const ISliceClassesProvider& sliceClasses, std::shared_ptr<SQLiteConnectionPool> pool,
                    LoggerDecorator& logger, LifetimeClock clock = getSystemTime);

    /// Opens the registry in the catalog's database, which must be open already. Call it before anything else.
    void init(IOperationTimeoutController* busy);

    std::unique_ptr<OperationContext> createOperationContext() override;
    GlobalLockGuard reserveSpaceSync(OperationContext& context, std::int64_t requiredBytes, IGlobalLock& lock,
                                     IOperationTimeoutController* busy) override;
    void cancelOperation(OperationContext& context) override;
    void consumeReservedSpace(const OperationContext& context, int bytes, IOperationTimeoutController* busy) override;
    void releaseOperation(const OperationContext& context, IOperationTimeoutController* busy) override;
    void touchSlices(const SliceList& slices, IOperationTimeoutController* busy) override;
    void registerSlices(const std::vector<StoredSlice>& slices, IOperationTimeoutController* busy) override;
    void registerSlice(const StoredSlice& slice, IOperationTimeoutController* busy) override;
    void removeSlices(const SliceList& fileSlices, IOperationTimeoutController* busy) override;
    void setStorageLimit(std::int64_t limit, IOperationTimeoutController* busy) override;
    std::int64_t getStorageLimit(IOperationTimeoutController* busy) override;
    std::int64_t getDataSize(ISlicesIterator& slices, IOperationTimeoutController* busy) override;

    /// How much is cleaned beyond a shortfall, so that the next reservation need not clean again.
    static std::int64_t calcExtraAmountToClean(std::int64_t limit);

private:
    GlobalLockGuard reserve(OperationContext& context, std::int64_t requiredBytes, IGlobalLock& lock,
                            IOperationTimeoutController* busy);
    GlobalLockGuard cleanAndReserve(OperationContext& context, std::int64_t requiredBytes, IGlobalLock& lock,
                                    IOperationTimeoutController* busy);
    bool makeRoom(const OperationContext& context, std::int64_t requiredBytes, std::int64_t limit,
                  IOperationTimeoutController* busy);
    std::int64_t calcAmountToClean(std::int64_t requiredBytes, std::int64_t limit, IOperationTimeoutController* busy);
    void giveBack(const Reservation& reservation, IOperationTimeoutController* busy);
    void switchStorageHandlingMode(std::int64_t limit);

    const std::string basePath_;
    ILocalQuotesCatalogModifier& catalog_;
    const ISliceClassesProvider& sliceClasses_;
    const std::shared_ptr<SQLiteConnectionPool> pool_;
    LoggerDecorator& logger_;
    const LifetimeClock clock_;
    const FileLocationStrategies strategies_{};
    std::unique_ptr<ILifetimeRegistry> registry_;
    std::unique_ptr<IStorageCleaner> cleaner_;
    std::mutex limitMutex_;
};

} // namespace ortivel
