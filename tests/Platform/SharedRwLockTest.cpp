/*
 * Exercises a reader-writer lock that works through a lock file, between threads and between
 * processes. The fixture holds two lock objects on one file in this process and a child process
 * with a third, which runs named commands and answers yes or no. Probes use a wait of zero, so
 * they report the state at once, while commands meant to block wait up to a minute. A test may
 * send such a command and go on; it then has to receive the answer before asking that child
 * anything else.
 */
#include "Platform/Toolkit/sharedrwlock.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using zqtool3::sharedrwlock;
using enum sharedrwlock::Status;

// Bounds the waits that are expected to succeed, so a lock that is never granted ends in a failed
// test and not in a hang.
constexpr auto kLong = 60s;
// Outlasts every test here, so a reader with this courtesy never pushes past a waiting writer.
constexpr auto kEndless = 1h;

/// Whether the lock could be taken; it is freed again.
bool canRead(sharedrwlock& lock)
{
    return lock.lockRead(0ms) == Ok && lock.freeRead() == Ok;
}

bool canWrite(sharedrwlock& lock)
{
    return lock.lockWrite(0ms) == Ok && lock.freeWrite() == Ok;
}

/// Another process on the same lock file. It answers each command with "yes" or "no".
class Peer : public ChildProcess
{
public:
    explicit Peer(const std::string& path, std::chrono::milliseconds courtesy = kEndless)
        : ChildProcess([&](Channel& parent) { obey(parent, path, courtesy); })
    {}

    bool does(std::string_view command) const { return ask(command) == "yes"; }

    /// A process that holds nothing is refused once a writer waits.
    void awaitWaitingWriter() const
    {
        // Refusal is the only sign that another process has begun to wait, hence the polling. The
        // assertion leaves just this helper when time runs out; the calling test goes on.
        const auto deadline = std::chrono::steady_clock::now() + kLong;
        while (does("canRead"))
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    }

private:
    static void obey(Channel& parent, const std::string& path, std::chrono::milliseconds courtesy)
    {
        sharedrwlock lock(courtesy);
        lock.init(path);
        // "read" and "write" keep the lock for later commands, while the two probes free it again.
        // Nothing here frees a write lock, so a peer that got one holds it until its process ends.
        // An unknown command makes at() throw.
        const std::map<std::string, std::function<bool()>> commands = {
            {"canRead", [&] { return canRead(lock); }},
            {"canWrite", [&] { return canWrite(lock); }},
            {"read", [&] { return lock.lockRead(kLong) == Ok; }},
            {"write", [&] { return lock.lockWrite(kLong) == Ok; }},
            {"upgradeBriefly", [&] { return lock.upgradeToLockWrite(50ms) == Ok; }},
            {"freeRead", [&] { return lock.freeRead() == Ok; }},
        };
        while (true)
            parent.send(commands.at(parent.receive())() ? "yes" : "no");
    }
};

template <class Function>
auto onAnotherThread(Function function)
{
    // Waiting for the result at once keeps the calls in sequence: only the thread's identity
    // differs, not the timing.
    return std::async(std::launch::async, function).get();
}

struct SharedRwLock : testing::Test
{
    // The second path is spelled differently on purpose: both objects must still meet on the same
    // lock.
    SharedRwLock() { EXPECT_TRUE(lock.init(path) && sibling.init(folder / "./.lock")); }

    // The order of the members counts: path is built from folder, the peer needs path, and on
    // destruction the folder goes last.
    TempFolder folder;
    const std::string path = folder / ".lock";
    sharedrwlock lock{kEndless};
    /// A second facade's lock in this process.
    sharedrwlock sibling{kEndless};
    Peer peer{path};
};

TEST_F(SharedRwLock, ReadersShareAndAWriterExcludes)
{
    ASSERT_EQ(lock.lockRead(0ms), Ok);
    ASSERT_EQ(sibling.lockRead(0ms), Ok);
    EXPECT_TRUE(peer.does("canRead"));
    // A read lock belongs to the object and not to the thread, so another thread may free it. The
    // sibling's lock remains and keeps writers out until it is freed too.
    EXPECT_EQ(onAnotherThread([&] { return lock.freeRead(); }), Ok);
    EXPECT_FALSE(peer.does("canWrite"));
    EXPECT_EQ(lock.lockWrite(5ms), TimedOut);
    ASSERT_EQ(sibling.freeRead(), Ok);
    EXPECT_TRUE(peer.does("canWrite"));

    // The thread that takes the write lock has ended by the time of the checks, and this one frees
    // it.
    ASSERT_EQ(onAnotherThread([&] { return lock.lockWrite(0ms); }), Ok);
    EXPECT_FALSE(peer.does("canRead"));
    EXPECT_FALSE(peer.does("canWrite"));
    EXPECT_FALSE(canWrite(sibling));
    // This thread may well get the id of the one that took the lock.
    EXPECT_FALSE(onAnotherThread([&] { return canRead(lock); }));
    ASSERT_EQ(lock.freeWrite(), Ok);
    EXPECT_TRUE(peer.does("canWrite"));
}

TEST_F(SharedRwLock, TheWritingThreadMayRead)
{
    ASSERT_EQ(lock.lockWrite(0ms), Ok);
    EXPECT_TRUE(canRead(lock));
    EXPECT_FALSE(peer.does("canRead"));

    // The sibling may read because this very thread holds the write lock, although through another
    // object. The next line shows that a different thread may not.
    ASSERT_EQ(sibling.lockRead(0ms), Ok);
    EXPECT_FALSE(onAnotherThread([&] { return canRead(sibling); }));

    ASSERT_EQ(lock.freeWrite(), Ok);
    // The sibling's read lock outlives the write lock, so the peer can read but not write.
    EXPECT_TRUE(peer.does("canRead"));
    EXPECT_FALSE(peer.does("canWrite"));
}

TEST_F(SharedRwLock, AWaitingWriterGoesBeforeNewProcessesButNotBeforeOneThatReads)
{
    const Peer writer(path);
    const Peer impatient(path, 20ms);
    ASSERT_EQ(lock.lockRead(0ms), Ok);
    writer.send("write");
    peer.awaitWaitingWriter();

    // This process already reads, so its further readers pass the waiting writer, on either object
    // and any thread. Refusing them could block both sides.
    EXPECT_TRUE(canRead(lock));
    EXPECT_TRUE(onAnotherThread([&] { return canRead(sibling); }));
    // Its courtesy of 20ms runs out long before its wait of a minute, so it reads despite the
    // writer. It must free the lock again, or the writer would never get in.
    EXPECT_TRUE(impatient.does("read") && impatient.does("freeRead"));

    lock.freeRead();
    // With its last read lock gone, this process counts as a newcomer and is refused, whether the
    // writer still waits or already writes.
    EXPECT_FALSE(canRead(lock));
    EXPECT_EQ(writer.receive(), "yes");
}

TEST_F(SharedRwLock, FailedUpgradesKeepTheirReadLocks)
{
    ASSERT_EQ(lock.lockRead(0ms), Ok);
    ASSERT_EQ(sibling.lockRead(0ms), Ok);
    EXPECT_EQ(lock.upgradeToLockWrite(5ms), TimedOut);
    sibling.freeRead();

    ASSERT_TRUE(peer.does("read"));
    // Both processes now read and want to write, so each waits for the other to stop reading.
    // Neither can win, and both must time out.
    peer.send("upgradeBriefly");
    EXPECT_EQ(lock.upgradeToLockWrite(50ms), TimedOut);
    EXPECT_EQ(peer.receive(), "no");

    ASSERT_TRUE(peer.does("freeRead"));
    EXPECT_FALSE(peer.does("canWrite"));
    // Admitting a new reader also shows that the failed upgrades left no waiting writer behind.
    EXPECT_TRUE(peer.does("canRead"));

    ASSERT_EQ(lock.upgradeToLockWrite(0ms), Ok);
    EXPECT_FALSE(peer.does("canRead"));
    lock.freeWrite();
    EXPECT_TRUE(peer.does("canWrite"));
}

TEST_F(SharedRwLock, ConversionsLeaveNoGap)
{
    ASSERT_EQ(lock.lockRead(0ms), Ok);
    ChildProcess rival([&](Channel& parent) {
        sharedrwlock own;
        own.init(path);
        parent.send("trying");
        // It never lets go, so a gap would make every later upgrade fail.
        while (own.lockWrite(0ms) != Ok) {
        }
        parent.ask("writing");
    });
    // The rival is about to try by now, so its attempts run alongside the conversions below.
    rival.receive();

    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(lock.upgradeToLockWrite(0ms), Ok);
        ASSERT_EQ(lock.upgradeToLockRead(0ms), Ok);
    }
    lock.freeRead();
    EXPECT_EQ(rival.receive(), "writing");
}

TEST_F(SharedRwLock, AKilledProcessNeitherHoldsNorWaits)
{
    Peer waiter(path);
    const Peer observer(path);
    ASSERT_TRUE(peer.does("read"));
    waiter.send("write");
    observer.awaitWaitingWriter();
    waiter.kill();
    // This process holds nothing, so it would be refused if the dead writer still counted as
    // waiting. The peer's read lock does not matter to another reader.
    EXPECT_TRUE(canRead(lock));

    ASSERT_TRUE(peer.does("freeRead") && peer.does("write"));
    EXPECT_FALSE(canRead(lock));
    peer.kill();
    EXPECT_TRUE(canWrite(lock));
}

TEST_F(SharedRwLock, AnObjectFreesOnlyItsOwnLocksAndAllOfThemWhenItGoes)
{
    {
        sharedrwlock holder;
        EXPECT_FALSE(holder.init(folder / "missing/.lock"));
        EXPECT_EQ(holder.lockRead(0ms), Failed);
        ASSERT_TRUE(holder.init(path));
        ASSERT_EQ(holder.lockWrite(0ms), Ok);
        ASSERT_EQ(holder.lockRead(0ms), Ok);

        // The holder has both kinds of lock in this same thread, yet the other object must not be
        // able to free or convert them.
        for (const auto status :
             {lock.freeRead(), lock.freeWrite(), lock.upgradeToLockRead(0ms), lock.upgradeToLockWrite(0ms)})
            EXPECT_EQ(status, NotHeld);
        EXPECT_FALSE(peer.does("canRead"));
    }
    // Leaving the block destroyed the holder with a write and a read lock still held; both must be
    // gone.
    EXPECT_TRUE(peer.does("canWrite"));
}

TEST_F(SharedRwLock, NoIncrementIsLostAmongThreadsAndProcesses)
{
    constexpr int kIncrements = 50;
    const std::string counter = folder / "counter";
    writeFile(counter, "0");
    const auto count = [&] {
        sharedrwlock own;
        own.init(path);
        for (int i = 0; i < kIncrements && own.lockWrite(kLong) == Ok; ++i) {
            const std::string next = std::to_string(std::stoi(readFile(counter)) + 1);
            // The stream does not truncate, which is enough because the number never gets shorter.
            // The temporary is closed at the end of the statement, so the text is in the file
            // before the downgrade lets readers in.
            std::fstream(counter) << next;
            if (own.upgradeToLockRead(0ms) != Ok || readFile(counter) != next || own.freeRead() != Ok)
                throw std::runtime_error("a writer got in");
        }
    };
    const auto countTwice = [&] {
        auto second = std::async(std::launch::async, count);
        count();
        second.get();
    };

    ChildProcess other([&](Channel&) { countTwice(); });
    countTwice();
    EXPECT_TRUE(other.wait());
    // Two processes with two threads each add 50, which makes 200. A lost update, or a loop ended
    // early by a timeout, leaves less.
    EXPECT_EQ(readFile(counter), std::to_string(4 * kIncrements));
}

} // namespace
} // namespace ortivel::test
