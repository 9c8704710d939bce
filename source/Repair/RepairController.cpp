/*
 * Wraps a repair in a change of the task's cache lock, from read to write and back, so that the
 * task can go on reading.
 */
#include "Repair/RepairController.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

namespace ortivel {

void RepairController::repair(GlobalLockGuard& cacheLock, const std::string& instrument, const std::string& priceStream,
                              const std::string& baseTimeframe, IOperationTimeoutController& busy)
{
    if (!cacheLock.upgradeToWrite())
        throw OrtivelException(formatStorageBusyForRemoval(), ErrorCode::CacheLockTimeout);
    repairer_.repair(instrument, priceStream, baseTimeframe, busy);
    // The repair is already done at this point, so marks it cleared stay cleared despite the
    // exception.
    if (!cacheLock.downgradeToRead())
        throw OrtivelException(formatStorageTooSlow(), ErrorCode::CacheLockTimeout);
}

} // namespace ortivel
