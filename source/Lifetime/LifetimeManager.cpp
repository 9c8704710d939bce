/*
 * Reserves cache space for downloads and keeps the registry's books on files, reservations and the
 * limit. A reservation is first tried without a lock; if it fits, only the read lock is taken.
 * Otherwise the write lock is taken, expired reservations are purged, old files are cleaned away,
 * and the reservation is tried again before the lock is downgraded. The context then carries the
 * id and expiry from the reservation to the later consume and release calls. `init` builds the
 * registry and the cleaner, which the other operations dereference without a check.
 */
#include "Lifetime/LifetimeManager.h"

#include "Common/Calendar/OleDate.h"
#include "Common/Errors/AssertException.h"
#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "Lifetime/SQLiteLifetimeRegistry.h"

#include <algorithm>
#include <limits>

namespace ortivel {

namespace {

/// How long giving back a reservation may wait for the database after its task was cancelled.
constexpr std::chrono::milliseconds kCancelledReleaseBudget{2000};

void record(OperationContext& context, const Reservation& reservation)
{
    context.operationId = reservation.operationId;
    context.expireDate = reservation.expireDate;
}

} // namespace

LifetimeManager::LifetimeManager(std::string basePath, ILocalQuotesCatalogModifier& catalog,
                                 const ISliceClassesProvider& sliceClasses, std::shared_ptr<SQLiteConnectionPool> pool,
                                 LoggerDecorator& logger, LifetimeClock clock)
    : basePath_(std::move(basePath)), catalog_(catalog), sliceClasses_(sliceClasses), pool_(std::move(pool)),
      logger_(logger), clock_(std::move(clock))
{
    logger_.write(
        LogLevel::Trace,
        "LifetimeManager creating basePath=%s localStorageModifier=%08X sliceClassesProvider=%08X connectionPool=%08X",
        basePath_, &catalog_, &sliceClasses_, pool_.get());
    assertThat(pool_ != nullptr);
}

void LifetimeManager::init(IOperationTimeoutController* busy)
{
    registry_ = std::make_unique<SQLiteLifetimeRegistry>(basePath_, sliceClasses_, strategies_, *pool_, clock_, busy);
    // The cleaner is handed the registry by reference, so the registry has to be created first.
    cleaner_ = std::make_unique<StorageCleaner>(basePath_, strategies_, *registry_, catalog_);
}

std::unique_ptr<OperationContext> LifetimeManager::createOperationContext()
{
    return std::make_unique<OperationContext>();
}

GlobalLockGuard LifetimeManager::reserveSpaceSync(OperationContext& context, std::int64_t requiredBytes,
                                                  IGlobalLock& lock, IOperationTimeoutController* busy)
{
    GlobalLockGuard guard;
    // The exchange lets exactly one caller through. A second reservation on the same context, or
    // one that follows a cancel, gets the empty guard without touching the registry.
    if (!context.claimed.exchange(true))
        guard = reserve(context, requiredBytes, lock, busy);
    logger_.write(LogLevel::Call, "LifetimeManager::reserveSpaceSync() returns %s", toText(static_cast<bool>(guard)));
    return guard;
}

GlobalLockGuard LifetimeManager::reserve(OperationContext& context, std::int64_t requiredBytes, IGlobalLock& lock,
                                         IOperationTimeoutController* busy)
{
    const std::int64_t limit = getStorageLimit(busy);
    const std::optional<Reservation> reservation = registry_->reserveSpace(requiredBytes, limit, busy);
    // Cleaning can't help a request that is larger than the whole limit. With a limit of 100, a
    // request for 120 fails at once, while one for 80 with 50 in use goes on to clean.
    if (!reservation)
        return requiredBytes > limit ? GlobalLockGuard() : cleanAndReserve(context, requiredBytes, lock, busy);

    // The row is already in the database here, so other processes count these bytes during the
    // wait. The context learns of it only once the lock is held; until then `releaseOperation`
    // would find no id, which is why the failing paths below give the row back themselves.
    GlobalLockGuard guard = lockReadWithRetry(lock, &context.cancelled);
    if (guard) {
        record(context, *reservation);
        return guard;
    }
    giveBack(*reservation, busy);
    if (context.cancelled.isCancelled())
        return {};
    throw OrtivelException(formatStorageTooSlow(), ErrorCode::CacheLockTimeout);
}

GlobalLockGuard LifetimeManager::cleanAndReserve(OperationContext& context, std::int64_t requiredBytes,
                                                 IGlobalLock& lock, IOperationTimeoutController* busy)
{
    GlobalLockGuard guard = lockWriteWithRetry(lock, &context.cancelled);
    // Tested before the guard, because a cancelled wait is to end in an empty result and not in
    // the timeout exception. It also drops a lock that was won just as the cancel arrived.
    if (context.cancelled.isCancelled())
        return {};
    if (!guard)
        throw OrtivelException(formatSpaceReservingTimeout(), ErrorCode::AccessDenied);

    // The limit may have changed during the wait. Under the write lock it stands still.
    const std::int64_t limit = registry_->getStorageLimit(busy);
    if (limit > 0 && !makeRoom(context, requiredBytes, limit, busy))
        return {};
    const std::optional<Reservation> reservation = registry_->reserveSpace(requiredBytes, limit, busy);
    if (!reservation)
        return {};
    record(context, *reservation);
    guard.downgradeToRead();
    return guard;
}

bool LifetimeManager::makeRoom(const OperationContext& context, std::int64_t requiredBytes, std::int64_t limit,
                               IOperationTimeoutController* busy)
{
    // Checked again although `reserve` did so, since the limit was read anew and may have become
    // smaller.
    if (requiredBytes > limit)
        return false;

    // No file is to go for the sake of bytes that nobody will write.
    registry_->purgeExpiredOperations(busy);
    const std::int64_t excess = calcAmountToClean(requiredBytes, limit, busy);
    if (excess <= 0)
        return true;
    // The margin is asked for but not required. With a limit of 100 MiB, 95 in use and 10 wanted,
    // the excess is 95 - (100 - 10) = 5 MiB and the margin 8, so the cleaner is asked for 13 MiB,
    // yet 5 are enough to succeed.
    const std::int64_t cleaned = cleaner_->clean(excess + calcExtraAmountToClean(limit), context.cancelled, busy);
    return cleaned >= excess && !context.cancelled.isCancelled();
}

std::int64_t LifetimeManager::calcAmountToClean(std::int64_t requiredBytes, std::int64_t limit,
                                                IOperationTimeoutController* busy)
{
    const std::int64_t excess = registry_->getUsedSpace(busy) - (limit - requiredBytes);
    logger_.write(LogLevel::Call, "LifetimeManager::calcAmountToClean() returns %Ld", excess);
    return excess;
}

std::int64_t LifetimeManager::calcExtraAmountToClean(std::int64_t limit)
{
    constexpr std::int64_t kMiB = 1 << 20;
    constexpr std::int64_t kGiB = 1 << 30;
    struct Margin
    {
        std::int64_t largestLimit;
        double share;
    };
    constexpr Margin kMargins[] = {{10 * kMiB, 0.10}, {100 * kMiB, 0.08},
                                   {kGiB, 0.07},      {5 * kGiB, 0.05},
                                   {10 * kGiB, 0.03}, {std::numeric_limits<std::int64_t>::max(), 0.01}};
    // Finds the first entry whose `largestLimit` is not below the limit, so the table must stay in
    // ascending order, and its last entry makes sure that there is a match. A limit of exactly 10
    // MiB takes 10 percent, or 1 MiB; one byte more takes 8 percent.
    const double share = std::ranges::lower_bound(kMargins, limit, {}, &Margin::largestLimit)->share;
    return static_cast<std::int64_t>(static_cast<double>(limit) * share);
}

void LifetimeManager::cancelOperation(OperationContext& context)
{
    // The signal is for a reservation that is already waiting or cleaning; the claim turns away
    // one that has yet to start.
    context.cancelled.cancel();
    context.claimed = true;
}

void LifetimeManager::consumeReservedSpace(const OperationContext& context, int bytes,
                                           IOperationTimeoutController* busy)
{
    // An id of 0, from a reservation without a limit, passes this test; only a context that never
    // got a reservation fails it.
    if (!context.operationId)
        throwAssertException("logic error. operation is forbidden for context with undefined operation id");
    const Reservation renewed =
        registry_->consumeReservedSpace({*context.operationId, context.expireDate}, bytes, busy);

    // Of several threads that consume at once the latest renewal counts, and none undoes a release.
    double known = context.expireDate;
    // A failed exchange reloads `known`, so a release that stored 0.0 in the meantime is noticed
    // before the next try. A reservation that had expired comes back with the date 0.0, which is
    // not later than `known`, and the stored date stays as it is.
    while (isGiven(known) && known < renewed.expireDate) {
        if (context.expireDate.compare_exchange_weak(known, renewed.expireDate))
            break;
    }
}

void LifetimeManager::releaseOperation(const OperationContext& context, IOperationTimeoutController* busy)
{
    // Swapping in 0.0 hands the real date to one caller only. A repeated release passes on a
    // reservation without a row, and so can't remove a row that has since been given the same id.
    if (context.operationId)
        giveBack({*context.operationId, context.expireDate.exchange(0.0)}, busy);
}

void LifetimeManager::giveBack(const Reservation& reservation, IOperationTimeoutController* busy)
{
    // A cancelled task's controller would give up at the first sign of another writer.
    OperationTimeoutController afterCancel(kCancelledReleaseBudget);
    try {
        registry_->releaseOperation(reservation, busy && busy->isCancelled() ? &afterCancel : busy);
    } catch (const OrtivelException&) {
        // The reservation expires by itself.
    }
}

void LifetimeManager::touchSlices(const SliceList& slices, IOperationTimeoutController* busy)
{
    registry_->touchSlices(slices, busy);
}

void LifetimeManager::registerSlices(const std::vector<StoredSlice>& slices, IOperationTimeoutController* busy)
{
    registry_->registerSlices(slices, busy);
}

void LifetimeManager::registerSlice(const StoredSlice& slice, IOperationTimeoutController* busy)
{
    registry_->registerSlices({slice}, busy);
}

void LifetimeManager::removeSlices(const SliceList& fileSlices, IOperationTimeoutController* busy)
{
    // One slice is enough to name the file. The check matters because `front()` on an empty list
    // is undefined.
    if (!fileSlices.empty())
        registry_->removeSlice(fileSlices.front(), busy);
}

void LifetimeManager::setStorageLimit(std::int64_t limit, IOperationTimeoutController* busy)
{
    logger_.write(LogLevel::Call, "LifetimeManager::setStorageLimit(limit=%Ld)", limit);
    const std::scoped_lock serialised(limitMutex_);
    registry_->setStorageLimit(std::max<std::int64_t>(limit, 0), busy);
    // Store and switch share the mutex, so a reader can't fetch the old limit and then set the old
    // mode after this call.
    switchStorageHandlingMode(limit);
}

std::int64_t LifetimeManager::getStorageLimit(IOperationTimeoutController* busy)
{
    const std::scoped_lock serialised(limitMutex_);
    const std::int64_t limit = registry_->getStorageLimit(busy);
    // Another process may have changed the limit, so each read also brings this registry's mode
    // into line with it.
    switchStorageHandlingMode(limit);
    logger_.write(LogLevel::Call, "LifetimeManager::getStorageLimit() returns %Ld", limit);
    return limit;
}

void LifetimeManager::switchStorageHandlingMode(std::int64_t limit)
{
    if (limit < 1)
        registry_->switchToUnlimitMode();
    else
        registry_->switchToLimitMode();
    // The logged flag stands for unlimited mode: a limit of 0 prints as true.
    logger_.write(LogLevel::Call, "LifetimeManager::switchStorageHandlingMode(enable=%s)", toText(limit < 1));
}

std::int64_t LifetimeManager::getDataSize(ISlicesIterator& slices, IOperationTimeoutController* busy)
{
    const std::int64_t size = registry_->getDataSize(slices, busy);
    logger_.write(LogLevel::Call, "LifetimeManager::getDataSize() returns %Ld", size);
    return size;
}

} // namespace ortivel
