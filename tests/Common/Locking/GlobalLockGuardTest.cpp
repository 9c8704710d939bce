/*
 * Checks the guard that owns a read or write lock and the functions that acquire one with retries.
 * A strict mock stands in where calls, waiting times and their number matter; it fails on any call
 * not expected, so a lock that is freed without being held is noticed. The real lock on a file is
 * used to see what is left held after moves, conversions and repeated unlocks.
 */
#include "Common/Locking/GlobalLockGuard.h"

#include "Common/Errors/FailsWith.h"
#include "Common/Errors/Messages.h"
#include "Common/Locking/IPCGlobalLock.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

namespace ortivel {
namespace {

using namespace std::chrono_literals;
using testing::Return;

/// Stands in where the real lock would take a minute to refuse.
class MockLock : public IGlobalLock
{
public:
    MOCK_METHOD(bool, lockRead, (std::chrono::milliseconds), (override));
    MOCK_METHOD(void, freeRead, (), (override));
    MOCK_METHOD(bool, upgradeToLockWrite, (std::chrono::milliseconds), (override));
    MOCK_METHOD(bool, lockWrite, (std::chrono::milliseconds), (override));
    MOCK_METHOD(void, freeWrite, (), (override));
    MOCK_METHOD(bool, upgradeToLockRead, (std::chrono::milliseconds), (override));
};

TEST(GlobalLockGuard, RetriesBySecondsAndThenGivesUp)
{
    testing::StrictMock<MockLock> lock;
    // Thirty tries of a second each for reading and sixty for writing. No free is expected, as
    // nothing was acquired.
    EXPECT_CALL(lock, lockRead(1000ms)).Times(30).WillRepeatedly(Return(false));
    EXPECT_CALL(lock, lockWrite(1000ms)).Times(60).WillRepeatedly(Return(false));
    EXPECT_THAT([&] { requireReadLock(lock); }, test::failsWith(formatStorageTooSlow(), ErrorCode::CacheLockTimeout));
    EXPECT_FALSE(lockWriteWithRetry(lock));
}

TEST(GlobalLockGuard, RetriesEndAtASuccessOrACancel)
{
    testing::StrictMock<MockLock> lock;
    CancelSQLiteRetriesController task;
    EXPECT_CALL(lock, lockRead).WillOnce(Return(false)).WillOnce(Return(true));
    // Comes from the temporary guard at the end of the next statement.
    EXPECT_CALL(lock, freeRead);
    EXPECT_TRUE(lockReadWithRetry(lock, &task));

    // The cancel arrives during the first try, and a second one would exceed this single
    // expectation.
    EXPECT_CALL(lock, lockWrite).WillOnce([&](auto) {
        task.cancel();
        return false;
    });
    EXPECT_FALSE(lockWriteWithRetry(lock, &task));
}

TEST(GlobalLockGuard, AFailedConversionKeepsWhatWasHeld)
{
    testing::StrictMock<MockLock> lock;
    const testing::InSequence inOrder;
    EXPECT_CALL(lock, upgradeToLockWrite(1000ms)).WillOnce(Return(false));
    EXPECT_CALL(lock, freeRead);
    EXPECT_CALL(lock, upgradeToLockRead(1000ms)).WillOnce(Return(false));
    EXPECT_CALL(lock, freeWrite);
    // The guard takes over a lock that counts as held already, so no lockRead is expected. After
    // the failed upgrade its destructor still frees the read lock, not a write lock.
    EXPECT_FALSE(GlobalLockGuard(lock, GlobalLockGuard::Mode::Read).upgradeToWrite());
    EXPECT_FALSE(GlobalLockGuard(lock, GlobalLockGuard::Mode::Write).downgradeToRead());
    EXPECT_TRUE(GlobalLockGuard().downgradeToRead());
}

TEST(GlobalLockGuard, FreesExactlyWhatItHolds)
{
    const test::TempFolder folder;
    IPCGlobalLock lock(folder / ".lock");
    // Tries without waiting, then hands the lock to a temporary guard that frees it again, so the
    // probe leaves nothing behind.
    const auto isFree = [&] { return lock.lockWrite(0ms) && GlobalLockGuard(lock, GlobalLockGuard::Mode::Write); };

    GlobalLockGuard first = lockWriteWithRetry(lock);
    EXPECT_TRUE(first.downgradeToRead() && first.downgradeToRead());
    GlobalLockGuard second = requireReadLock(lock);
    first.unlock();
    // A second unlock must do nothing. If it freed a reader once more, the hold of second would be
    // lost and the lock would appear free.
    first.unlock();
    EXPECT_FALSE(isFree());

    first = requireReadLock(lock);
    // The assignment gives up the read lock of first before it takes over the one of second, which
    // leaves one reader and lets the upgrade succeed.
    first = std::move(second);
    EXPECT_TRUE(first.upgradeToWrite() && first.upgradeToWrite()) << "only one reader is left";
    EXPECT_TRUE(GlobalLockGuard(std::move(first)));
    EXPECT_TRUE(isFree());
}

TEST(IPCGlobalLock, RefusesAnUnusablePath)
{
    const test::TempFolder folder;
    EXPECT_THAT([&] { IPCGlobalLock(folder / "no/folder/.lock"); },
                testing::ThrowsMessage<std::runtime_error>("Global lock initialization failed"));
}

} // namespace
} // namespace ortivel
