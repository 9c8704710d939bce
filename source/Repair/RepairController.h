#pragma once

#include "Common/Locking/GlobalLockGuard.h"
#include "Repair/LostSlicesRepairer.h"

namespace ortivel {

/// Runs a repair for a task that holds the cache's read lock, on that task's thread. Safe from any thread.
class RepairController
{
public:
    RepairController(IQuotesLocalStorageFacade& storage, IQuotesCatalogFacade& catalog) : repairer_(storage, catalog) {}

    /// Holds the lock for writing meanwhile. Throws OrtivelException, also when other readers do not leave in a second.
    void repair(GlobalLockGuard& cacheLock, const std::string& instrument, const std::string& priceStream,
                const std::string& baseTimeframe, IOperationTimeoutController& busy);

private:
    LostSlicesRepairer repairer_;
};

} // namespace ortivel
