/*
 * Checks a file class that has Windows share modes on a POSIX system: reading and writing, the
 * errors it tells, and the claims by which one open file keeps others out. Claims must hold within
 * a process as well as between two, so several tests use a child process that talks to the test
 * over a channel. Those exchanges also fix the order of events, since a message is sent only once
 * the claim or state it stands for has been reached.
 */
#include "Common/Files/WinFile.h"
#include "Platform/Os/retryFor.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <barrier>
#include <filesystem>
#include <thread>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using enum BinaryFileOpenResult;
using enum FileAccess;
using enum ShareMode;
using Error = BinaryFileError;

struct WinFileTest : testing::Test
{
    // The order matters: path is built from folder, and file is destroyed, and with it closed,
    // before the folder is.
    TempFolder folder;
    const std::string path = folder / "file";
    WinFile file;
    // Starts as zeros, so that a short read leaves a terminated string for EXPECT_STREQ.
    char buffer[16] = {};
};

TEST_F(WinFileTest, WritesSeeksAndReads)
{
    writeFile(path, "what was there before");
    ASSERT_EQ(file.create(path, DenyReadWrite), Opened);
    EXPECT_EQ(file.write("abcdef", 6), 6);
    // Six bytes are written, so 6 - 4 = 2, and the next write replaces the c.
    EXPECT_EQ(file.seek(-4, SeekOrigin::Current), 2);
    EXPECT_EQ(file.write("C", 1), 1);
    EXPECT_EQ(file.getLength(), 6);

    // This would land at 6 - 7 = -1. The refused seek leaves the position at 3, just behind the C,
    // which is why the read below gets "def".
    EXPECT_EQ(file.seek(-7, SeekOrigin::End), -1);
    EXPECT_EQ(file.getLastError(), Error::Other);
    // Fewer bytes than asked for are still returned as a count, and only the last error tells that
    // the transfer was short.
    EXPECT_EQ(file.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(file.getLastError(), Error::ShortTransfer);
    EXPECT_STREQ(buffer, "def");

    // Opening again gives up the exclusive claim first.
    ASSERT_EQ(file.open(path, Read, DenyWrite), Opened);
    EXPECT_EQ(file.getPath(), path);
    EXPECT_EQ(file.write("x", 1), -1);
    EXPECT_EQ(file.getLastError(), Error::BadDescriptor);
    // The refused write has not moved the position, and a full read sets the last error back to
    // None.
    EXPECT_EQ(file.read(buffer, 6), 6);
    EXPECT_EQ(file.getLastError(), Error::None);
    EXPECT_STREQ(buffer, "abCdef");
}

TEST_F(WinFileTest, AFailedOpenLeavesItClosed)
{
    // Opening for reading does not create the file, whereas ReadWrite below does.
    EXPECT_EQ(file.open(path, Read, DenyWrite), NotFound);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(file.open(folder.path(), Read, DenyWrite), Failed);
    EXPECT_EQ(file.open(path, ReadWrite, DenyWrite), Opened);
    // The failed create has already given up the file opened before it, so the object ends up
    // closed.
    EXPECT_EQ(file.create(folder / "missing/file", DenyWrite), NotFound);
    EXPECT_EQ(file.getLastError(), Error::Other);
    EXPECT_EQ(file.getLastSystemError(), ENOENT);

    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.getPath(), "");
    for (const auto result :
         {file.getLength(), file.seek(0, SeekOrigin::Begin), file.read(buffer, 1), file.write(buffer, 1)})
        EXPECT_EQ(result, -1);
    EXPECT_EQ(file.getLastError(), Error::BadDescriptor);
}

TEST_F(WinFileTest, AWriteThatDoesNotFitTellsWhy)
{
    // Other tests may have claimed the device.
    ASSERT_TRUE(retryFor(60s, [&] { return file.open("/dev/full", ReadWrite, DenyNone) == Opened; }));
    // The device refuses each write with ENOSPC.
    EXPECT_EQ(file.write(buffer, 1), -1);
    EXPECT_EQ(file.getLastError(), Error::DiskFull);

    file.create(path, DenyNone);
    // Two bytes from here would end one past the limit. The whole write is refused, although its
    // first byte would fit.
    file.seek(IBinaryFile::kMaxLength - 1, SeekOrigin::Begin);
    EXPECT_EQ(file.write(buffer, 2), -1);
    EXPECT_EQ(file.getLastError(), Error::FileTooLarge);
    file.close();

    // The system takes the first bytes, and names the cause only when it is offered the rest.
    const ChildProcess limited([&](Channel& parent) {
        // Half of the 16 bytes fit. The limit and the ignored signal apply to a whole process, so
        // they are set in a child.
        const rlimit limit{sizeof buffer / 2, sizeof buffer / 2};
        // By default this signal ends the process; when it is ignored, the write fails with EFBIG
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        file.create(path, DenyNone);
        parent.send(file.write(buffer, sizeof buffer) == -1 && file.getLastError() == Error::FileTooLarge ? "told"
                                                                                                          : "not");
    });
    EXPECT_EQ(limited.receive(), "told");
}

TEST_F(WinFileTest, ShareModesHoldWithinAProcessAndBetweenTwo)
{
    // Each character of admits stands for the row at the same index. Two openings get along only
    // if each allows what the other does: Read with DenyWrite admits rows 0 and 1, which only
    // read, but refuses row 3, which shares everything yet wants to write.
    const struct
    {
        FileAccess access;
        ShareMode share;
        /// A '+' for each row that may open the file while this one has it.
        const char* admits;
    } rows[] = {
        {Read, DenyNone, "++-++-"},      {Read, DenyWrite, "++----"},      {Read, DenyReadWrite, "------"},
        {ReadWrite, DenyNone, "+--+--"}, {ReadWrite, DenyWrite, "+-----"}, {ReadWrite, DenyReadWrite, "------"},
    };
    const auto tryEveryRow = [&] {
        std::string admitted;
        for (const auto& row : rows) {
            // The temporary file closes at the end of this statement, so one attempt cannot stand
            // in the way of the next. Any result other than success or a refusal shows up as a
            // question mark.
            const BinaryFileOpenResult result = WinFile().open(path, row.access, row.share);
            admitted += result == Opened ? '+' : result == AccessDenied ? '-' : '?';
        }
        return admitted;
    };
    // Answers one round for each message, and an empty message ends it.
    const ChildProcess other([&](Channel& parent) {
        while (!parent.receive().empty())
            parent.send(tryEveryRow());
    });

    writeFile(path, "x");
    for (const auto& row : rows) {
        ASSERT_EQ(file.open(path, row.access, row.share), Opened);
        EXPECT_EQ(tryEveryRow(), row.admits);
        EXPECT_EQ(other.ask("try"), row.admits);
    }
}

TEST_F(WinFileTest, ARefusedCreateTruncatesNothingAndAKilledHolderLetsGo)
{
    writeFile(path, "bars");
    ChildProcess holder([&](Channel& parent) {
        file.open(path, Read, DenyWrite);
        // Waits for an answer that the test never gives, and so keeps the file open until it is
        // killed.
        parent.ask("holding");
    });
    holder.receive();
    // The claim has to be won before the file is truncated, or the refused create would already
    // have destroyed the content.
    EXPECT_EQ(file.create(path, DenyReadWrite), AccessDenied);
    EXPECT_EQ(readFile(path), "bars");
    holder.kill();
    EXPECT_EQ(file.create(path, DenyReadWrite), Opened);
}

TEST_F(WinFileTest, ClosingLetsGoEvenWhenTheHostHasForked)
{
    ASSERT_EQ(file.create(path, DenyReadWrite), Opened);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child holds a copy of the descriptor and must not run on into the test. A claim tied to
    // the open file would last as long as that copy, so close has to release it explicitly.
    while (child == 0)
        pause();
    file.close();
    EXPECT_EQ(file.create(path, DenyReadWrite), Opened);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(WinFileTest, ClosingTellsOfAFailureAndClosesAllTheSame)
{
    EXPECT_TRUE(file.close()) << "when closed already";
    ASSERT_EQ(file.create(path, DenyReadWrite), Opened);
    EXPECT_TRUE(file.close());
    EXPECT_EQ(file.getPath(), "");

    // What a network file system might report of a deferred write, this one reports of a descriptor that is gone.
    ASSERT_EQ(file.create(path, DenyReadWrite), Opened);
    // Finds the descriptor by comparing what each entry refers to with the path, and closes it
    // behind the back of the file object, whose own close then gets EBADF.
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        if (std::filesystem::equivalent(descriptor.path(), path))
            ::close(std::stoi(descriptor.path().filename()));
    }
    EXPECT_FALSE(file.close());
    EXPECT_EQ(file.getLastError(), Error::BadDescriptor);
    EXPECT_EQ(file.getLastSystemError(), EBADF);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.create(path, DenyReadWrite), Opened);
}

TEST_F(WinFileTest, NoReaderGetsBetweenCreatingAndClaiming)
{
    const ChildProcess reader([&](Channel& parent) {
        parent.send("reading");
        // An empty file can be seen only between its creation and the writer's claim. The reader
        // would then keep it open with DenyWrite, and the writer's ReadWrite open would fail its
        // assertion.
        while (file.open(path, Read, DenyWrite) != Opened || file.getLength() != 0)
            file.close();
        parent.ask("holding an empty file");
    });
    reader.receive();

    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(file.open(path, ReadWrite, DenyReadWrite), Opened);
        file.write("x", 1);
        file.close();
        // Makes the next open create a new file, so that each round passes through the critical
        // moment again.
        std::filesystem::remove(path);
    }
}

TEST_F(WinFileTest, RemoveSparesASuccessorAndAFileThatMayBeWritten)
{
    writeFile(path, "damaged");
    WinFile other;
    ASSERT_EQ(file.open(path, Read, DenyNone), Opened);
    ASSERT_EQ(other.open(path, ReadWrite, DenyNone), Opened);
    // The other object may still write, so its file is spared. The reverse works, because this one
    // only reads.
    EXPECT_FALSE(file.remove());
    EXPECT_TRUE(other.remove());
    EXPECT_FALSE(std::filesystem::exists(path));

    writeFile(path, "sound");
    // The object still refers to the removed file, not to the new one under the same name. True
    // thus means that its own file is gone from the path, not that the path is free.
    EXPECT_TRUE(file.remove());
    EXPECT_EQ(readFile(path), "sound");
}

TEST_F(WinFileTest, ReadersThatRemoveAtOnceNeverTakeAWritersNewFile)
{
    constexpr int kRounds = 300;
    // Two readers and the writer meet three times a round: when the file exists, when both readers
    // have it open, and when the removals and the writer's open are done.
    std::barrier inStep(3);
    const auto removeEachRound = [&] {
        for (int i = 0; i < kRounds; ++i) {
            inStep.arrive_and_wait();
            WinFile reader;
            EXPECT_EQ(reader.open(path, Read, DenyWrite), Opened);
            inStep.arrive_and_wait();
            EXPECT_TRUE(reader.remove());
            inStep.arrive_and_wait();
        }
    };
    const std::jthread readers[] = {std::jthread(removeEachRound), std::jthread(removeEachRound)};

    writeFile(path, "");
    for (int i = 0; i < kRounds; ++i) {
        inStep.arrive_and_wait();
        inStep.arrive_and_wait();
        // Refused while a reader still holds the old file under this path. Once that is removed,
        // the open creates a new one, which the slower reader must leave alone.
        while (file.open(path, ReadWrite, DenyReadWrite) != Opened)
            std::this_thread::yield();
        file.close();
        inStep.arrive_and_wait();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

} // namespace
} // namespace ortivel::test
