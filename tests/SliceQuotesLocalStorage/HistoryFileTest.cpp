/*
 * Pins down the history file that holds the bars of several slices: a 76-byte header, a table with
 * one 32-byte entry per slice, then blocks of bars. Tests store and load through the storage, then
 * patch, cut or lock the file underneath it, or stop a writer in a child process. Failure texts
 * begin with a code: 2 for a file in use, 3 for damage, which also deletes the file, and 9 for
 * general failures.
 */
#include "SliceQuotesLocalStorage/SliceQuotesFile.h"

#include "SliceQuotesLocalStorage/StorageTest.h"
#include "support/ChildProcess.h"

#include <sys/resource.h>

#include <latch>
#include <thread>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::HasSubstr;
using testing::StartsWith;

// A bar is 17 doubles of 8 bytes. The first block follows the header and four entries: 76 + 4 * 32
// = 204.
constexpr int kBar = 136;
constexpr int kFirstBlock = 204;

enum Field
{
    Year = 0,
    Offset = 8,
    Count = 12,
    Reserved = 16,
    LastDate = 24,
};

/// Where a field of a week's table entry lies in the file of weeks 1 to 4.
constexpr int entry(int week, Field field)
{
    // For example, the offset of week 2 lies at 76 + 32 + 8 = 116.
    return 76 + 32 * (week - 1) + field;
}

template <class... Values>
std::string bytesOf(const Values&... values)
{
    // The width follows the argument's type: an int gives 4 bytes and a double 8, so 0 and 0.0 are
    // not interchangeable.
    return (std::string(reinterpret_cast<const char*>(&values), sizeof values) + ...);
}

class HistoryFile : public StorageTest
{
protected:
    void patch(int offset, const std::string& bytes) const
    {
        // Overwrites in place, so the file keeps its length as long as the bytes end within it.
        writeFile(path_, readFile(path_).replace(offset, bytes.size(), bytes));
    }

    /// Stores in a process that can write nothing at or beyond `limit`. There it finds the disk full, or is killed.
    std::string storeUpTo(int limit, bool isKilled, const SlicePtr& where, const Bars& bars)
    {
        // The limit binds a whole process, so it is set in a child and leaves the test itself able
        // to write.
        const ChildProcess child([&](Channel& parent) {
            // A write at the limit raises SIGXFSZ. Ignored, it lets the write fail with an error;
            // turned into SIGKILL, it ends the process with no chance to clean up. The unary plus
            // makes the lambda a function pointer, to match SIG_IGN.
            std::signal(SIGXFSZ, isKilled ? +[](int) { std::raise(SIGKILL); } : SIG_IGN);
            const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &size);
            parent.send(failureOf([&] { store(where, bars); }));
        });
        // A killed child sends nothing, and the result is then an empty string.
        return child.receive();
    }

    std::string writeFailure() const { return "9: Cannot write all data to file '" + path_ + "' (unknown error)"; }
};

TEST_F(HistoryFile, IsExactToTheByte)
{
    const Bars bars = makeBars(2);
    EXPECT_EQ(store(week(2), bars), kFirstBlock + 2 * kBar);

    // An entry is year, number, offset, count, reserved, an int that is 0, and the date of the
    // last bar. Offset -1 marks a slice that was never written.
    const auto unwritten = [](int number) { return bytesOf(2021, number, -1, 0, 0, 0, 0.0); };
    const std::string header = "Tarvolin2Hst" + std::string(20, '\0') + "\2\0\1\0"s + "EUR/USD" +
                               std::string(25, '\0') + "m1\0\0"s + "\4\0\0\0"s;
    // Week 2 takes the first block because it is stored first. Its bars hold 1 to 34, so the
    // second begins with 18, its date.
    std::string expected =
        header + unwritten(1) + bytesOf(2021, 2, kFirstBlock, 2, 2, 0, 18.0) + unwritten(3) + unwritten(4);
    for (int value = 1; value <= 2 * 17; ++value)
        expected += bytesOf(static_cast<double>(value));
    EXPECT_EQ(readFile(path_), expected);
    EXPECT_EQ(load(week(2)), bars);
    EXPECT_EQ(load(week(1)), Bars());
}

TEST_F(HistoryFile, ARewriteStaysInItsBlockUntilItOutgrowsIt)
{
    const struct
    {
        // A shorter or empty write keeps all 100 reserved bars. 120 bars no longer fit and go to
        // the end of the file, after the 100 bars of week 1 and the 10 of week 2.
        int count, startsAtBar, reserved;
    } writes[] = {{100, 0, 100}, {80, 0, 100}, {0, 0, 100}, {100, 0, 100}, {120, 110, 120}};

    store(week(1), makeBars(100));
    store(week(2), makeBars(10));
    for (const auto& write : writes) {
        const Bars bars = makeBars(write.count, write.count * 1000);
        const int offset = kFirstBlock + write.startsAtBar * kBar;
        // store returns where the written bars end, not the file size, as week 2 lies beyond them
        // in the first four writes.
        EXPECT_EQ(store(week(1), bars), offset + write.count * kBar);
        EXPECT_EQ(readFile(path_).substr(entry(1, Offset), 12), bytesOf(offset, write.count, write.reserved));
        EXPECT_EQ(load(week(1)), bars);
        EXPECT_EQ(storage_.getLastQuoteDate(week(1)),
                  bars.empty() ? std::nullopt : std::optional(bars.back().bar.date));
        EXPECT_EQ(load(week(2)), makeBars(10));
    }
}

TEST_F(HistoryFile, ADamagedFileIsNamedAndDeleted)
{
    constexpr int kWraps = 31'580'642; // So many bars are 2^32 + 16 bytes.
    const struct
    {
        // Weeks 1 and 2 occupy bytes 204 to 475 and 476 to 747. Offset 477 runs one byte past the
        // end, and 475 overlaps week 1 by one byte. With kWraps bars, 32-bit arithmetic would see
        // just 16 bytes and accept the entry.
        int offset;
        std::string bytes;
        const char* message;
    } cases[] = {
        {12, std::string(20, 'x'), "miss the null terminator"},
        {68, "m1m1", "miss the null terminator"},
        {0, "t", "insufficient signature 'tarvolin2Hst'"},
        {34, "\2", "insufficient version '2.2'. Only 2.1' is"},
        {36, "A", "signature 'AUR/USD' expected instrument 'EUR/USD'"},
        {68, "H", "signature 'H1' expected timeframe 'm1'"},
        {72, bytesOf(-1), "table size '-1'. Expected slice table size '4'"},
        {entry(2, Year), bytesOf(2020),
         "3: Incorrect slice table. Expected year=2020 sliceIndex=2 (expected year=2021"},
        {entry(3, Reserved), bytesOf(1), "corrupted. Cause: Flag indicates that slice has never been written"},
        {entry(1, Count), bytesOf(-1), "corrupted. Cause: Quotes count is greater than reserved"},
        {entry(1, Offset), bytesOf(203), "offset=203-474 is incorrect. Expected value is in the range of [204;748)"},
        {entry(2, Offset), bytesOf(477), "offset=477-748 is incorrect"},
        {entry(2, Offset), bytesOf(613, 0), "offset=613-612 is incorrect"},
        {entry(2, Count), bytesOf(kWraps, kWraps), "offset=476-2147483647 is incorrect"},
        {entry(2, Offset), bytesOf(475), "corrupted. Cause: One or more quotes slices have intersected"},
    };
    for (const auto& c : cases) {
        store(week(1), makeBars(2));
        store(week(2), makeBars(2));
        patch(c.offset, c.bytes);
        // Week 4 was never stored, but damage in any entry must still be found when the file is
        // opened.
        EXPECT_THAT(failureOf([&] { load(week(4)); }), testing::AllOf(StartsWith("3: "), HasSubstr(c.message)));
        ASSERT_THAT(files(), testing::IsEmpty()) << c.message;
    }
}

TEST_F(HistoryFile, AnEntryThatStaysInsideTheFileButMissesItsBarsIsDamage)
{
    // Operations on week 2, which has no bars, must notice the damage in week 1 as well.
    const std::function<void()> operations[] = {
        [&] { load(week(1)); },
        [&] { load(week(2)); },
        [&] { store(week(2), makeBars(1)); },
        [&] { storage_.getLastQuoteDate(week(1)); },
        [&] { storage_.createSlicesAvailabilityChecker()->isSliceAvailable(week(2)); },
    };
    // Week 1 has three bars dated 1, 18 and 35. With count 2 the last bar is dated 18 while the
    // entry says 35; shifted by 8 bytes, the value after the date is read as the date.
    const std::pair<int, std::string> patches[] = {
        {entry(1, Count), bytesOf(2)},
        {entry(1, Offset), bytesOf(kFirstBlock + 8, 2)},
        {entry(1, LastDate), "\1"},
    };
    for (const auto& operation : operations) {
        for (const auto& [offset, bytes] : patches) {
            store(week(1), makeBars(3));
            patch(offset, bytes);
            EXPECT_THAT(failureOf(operation), StartsWith("3: History file is corrupted")) << offset;
            ASSERT_THAT(files(), testing::IsEmpty());
        }
    }
}

TEST_F(HistoryFile, EveryOperationDeletesAFileThatWasCutShort)
{
    const std::function<void()> operations[] = {
        [&] { load(week(1)); },
        [&] { store(week(2), makeBars(1)); },
        [&] { storage_.getLastQuoteDate(week(1)); },
        [&] { storage_.areQuotesAvailable(week(1)); },
        [&] { storage_.createSlicesAvailabilityChecker()->isSliceAvailable(week(1)); },
    };
    // Each length is one byte short of something whole: the header of 76, the table ending at 204,
    // and the bars ending at 476.
    const std::pair<int, const char*> cuts[] = {
        {75, "3: Failed to read history file. Cause: Cannot read the whole header"},
        {kFirstBlock - 1, "3: Failed to read history file. Cause: Cannot read the whole slice table"},
        {kFirstBlock + 2 * kBar - 1, "3: History file is corrupted"},
    };
    for (const auto& operation : operations) {
        for (const auto& [length, message] : cuts) {
            store(week(1), makeBars(2));
            std::filesystem::resize_file(path_, length);
            EXPECT_THAT(failureOf(operation), StartsWith(message));
            EXPECT_THAT(files(), testing::IsEmpty());
        }
    }
    EXPECT_THAT(log_.lines(),
                testing::Contains("40 SliceQuotesLocalStorage::areQuotesAvailable() error=QuotesCacheCorrupted"));
}

TEST_F(HistoryFile, NoByteOfTheIndexLetsAWriteDamageAnotherSlice)
{
    store(week(1), makeBars(2));
    store(week(2), makeBars(2, 100));
    const std::string intact = readFile(path_);
    for (int offset = 0; offset < kFirstBlock; ++offset) {
        for (const char value : {'\0', '\3', '\x7f', '\xff'}) {
            // Starts from the intact file each time, so exactly one byte of the index differs.
            writeFile(path_, std::string(intact).replace(offset, 1, 1, value));
            // Holds whatever week 2 reads as after the change. The rule tested is that storing
            // week 1 leaves this as it is; a file refused as damaged is skipped.
            Bars neighbour;
            if (failureOf([&] { neighbour = load(week(2)); }).starts_with("3: "))
                continue;
            // Three bars outgrow the two reserved, so the write must find new room without
            // trusting a changed entry.
            store(week(1), makeBars(3, 200));
            ASSERT_EQ(load(week(1)), makeBars(3, 200)) << offset;
            ASSERT_EQ(load(week(2)), neighbour) << offset;
        }
    }
}

TEST_F(HistoryFile, ALongInstrumentNameIsComparedAsFarAsTheHeaderHoldsIt)
{
    // The header gives the instrument 32 bytes, so 40 characters are cut, and comparing the full
    // name would reject the storage's own file.
    const SlicePtr daily = slice("D1", kWholeHistory, "Bid", std::string(40, 'X'));
    store(daily, makeBars(3));
    EXPECT_EQ(load(daily), makeBars(3));
    EXPECT_TRUE(storage_.createSlicesAvailabilityChecker()->isSliceAvailable(daily));
}

TEST_F(HistoryFile, DoesNotGrowBeyondItsOffsets)
{
    constexpr int kLongest = std::numeric_limits<int>::max();
    store(week(1), makeBars(2));
    // Leaves room for exactly one more bar below the largest int. Two bars would end 136 bytes too
    // far, so they fail without harming the file, and one bar fits to the last byte.
    std::filesystem::resize_file(path_, kLongest - kBar);

    EXPECT_EQ(failureOf([&] { store(week(2), makeBars(2)); }), writeFailure());
    EXPECT_EQ(store(week(2), makeBars(1)), kLongest);
    EXPECT_EQ(load(week(1)), makeBars(2));
    EXPECT_EQ(load(week(2)), makeBars(1));

    // Week 5 belongs to the next file. The sum of both sizes exceeds an int and must stop at its
    // maximum instead of wrapping.
    store(week(5), makeBars(1));
    const SlicesIteratorPtr weeks = week(1)->sliceClass.createBackIterator(*week(1), *week(8));
    EXPECT_EQ(storage_.getDataSize(*weeks, "m1"), kLongest);
}

TEST_F(HistoryFile, AnInterruptedWriteNeverLeavesPartialOrMixedBars)
{
    const Bars old = makeBars(10);
    for (const bool isKilled : {false, true}) {
        const std::string outcome = isKilled ? "" : writeFailure();
        store(week(1), old);
        store(week(2), old);

        const int end = static_cast<int>(std::filesystem::file_size(path_));
        // 20 bars outgrow the block of 10 and are appended. Five bars and one byte get written,
        // but the entry must go on pointing to the old block until all bars are there.
        EXPECT_EQ(storeUpTo(end + 5 * kBar + 1, isKilled, week(1), makeBars(20, 1000)), outcome);
        EXPECT_EQ(load(week(1)), old) << "an append keeps the old bars";

        // Ten bars fit the block, so they overwrite the old ones, and only five get written. Even
        // a killed writer leaves the slice empty, so the entry has to be emptied before the first
        // bar is replaced.
        EXPECT_EQ(storeUpTo(kFirstBlock + 5 * kBar, isKilled, week(1), makeBars(10, 1000)), outcome);
        EXPECT_EQ(load(week(1)), Bars()) << "a rewrite has given them up";
        EXPECT_FALSE(storage_.areQuotesAvailable(week(1)));
        EXPECT_EQ(load(week(2)), old);
    }
}

TEST_F(HistoryFile, AFileThatNeverGotItsHeaderCountsAsMissing)
{
    // 100 bytes hold the header but not the table; the failing writer removes the file itself.
    EXPECT_EQ(storeUpTo(100, false, week(1), makeBars(1)), writeFailure());
    EXPECT_THAT(files(), testing::IsEmpty());

    // Killed before the first byte, the writer leaves an empty file. It must read as missing, not
    // as damaged.
    EXPECT_EQ(storeUpTo(0, true, week(1), makeBars(1)), "");
    ASSERT_EQ(readFile(path_), "");
    EXPECT_EQ(load(week(1)), Bars());
    EXPECT_THAT(files(), testing::IsEmpty());

    writeFile(path_, "");
    store(week(1), makeBars(1));
    EXPECT_EQ(load(week(1)), makeBars(1));
}

TEST_F(HistoryFile, ReadersShareAndAWriterExcludesOtherProcesses)
{
    const SliceFileLocationStrategy_m1 strategy;
    const auto open = [&](FileAccess access) {
        return SliceQuotesFile(folder_.path(), strategy, week(1), access, 30ms);
    };
    const std::string busy = "2: Cannot open file. Access denied. You have exceeded the maximum number of attempts";

    for (const FileAccess held : {FileAccess::ReadWrite, FileAccess::Read}) {
        ChildProcess holder([&](Channel& parent) {
            const SliceQuotesFile file = open(held);
            // Keeps the child waiting here with the file open until it is killed.
            parent.ask("held");
        });
        ASSERT_EQ(holder.receive(), "held");
        EXPECT_EQ(failureOf([&] { open(FileAccess::Read); }), held == FileAccess::Read ? "no failure" : busy);
        EXPECT_EQ(failureOf([&] { open(FileAccess::ReadWrite); }), busy);
        holder.kill();
        // The system drops a dead process's locks, so the file must open again at once.
        EXPECT_EQ(failureOf([&] { open(FileAccess::ReadWrite); }), "no failure");
    }
}

TEST_F(HistoryFile, RacingOpenersLoseNoStoredSlice)
{
    // Readers meet the file as it is being created, or try to delete what the last round left, while writers fill it.
    constexpr int kWeeks = 4;
    const char* const leftovers[] = {nullptr, "", "damaged"};
    for (int round = 0; round < 60; ++round) {
        const char* const leftover = leftovers[round % 3];
        std::filesystem::remove(path_);
        if (leftover)
            writeFile(path_, leftover);
        // Only a damaged leftover may fail an action, and only once: that failure deletes the
        // file, so the second try must succeed. An empty leftover must cause no failure at all.
        const auto despiteDamage = [&](const auto& action) {
            std::string failure = failureOf(action);
            if (leftover && *leftover && failure.starts_with("3: "))
                failure = failureOf(action);
            EXPECT_EQ(failure, "no failure");
        };

        // Releases all eight threads together, so that they really race for the one file of weeks
        // 1 to 4.
        std::latch start(2 * kWeeks);
        std::vector<std::jthread> threads;
        for (int number = 1; number <= kWeeks; ++number) {
            threads.emplace_back([&, number] {
                start.arrive_and_wait();
                despiteDamage([&] { store(week(number), makeBars(50, number)); });
            });
            threads.emplace_back([&, number] {
                start.arrive_and_wait();
                // A reader may come before or after the writer of its week but must never see part
                // of the 50 bars.
                despiteDamage([&] { EXPECT_THAT(load(week(number)), testing::AnyOf(Bars(), makeBars(50, number))); });
            });
        }
        threads.clear();
        for (int number = 1; number <= kWeeks; ++number)
            ASSERT_EQ(load(week(number)), makeBars(50, number)) << "round " << round;
    }
}

TEST_F(HistoryFile, OtherFailuresAreGeneral)
{
    // 2021 has no week 53, so there is no slice to create a file for.
    EXPECT_EQ(failureOf([&] { store(week(53), makeBars(1)); }), "9: Cannot create file for empty iterator");
    EXPECT_THROW(load(slice("s10", {2021, 1})), AssertException);
    EXPECT_THAT(files(), testing::IsEmpty());

    // A plain file stands where the storage needs a folder.
    writeFile(folder_ / "EURUSD_Ask", "in the way");
    EXPECT_THAT(failureOf([&] {
                    store(slice("H1", {2021, 1}, "Ask"), makeBars(1));
                }),
                StartsWith("9: Cannot create file: " + folder_ / "EURUSD_Ask/H1/2021.hst;"));

    // A folder in place of the file is a general failure with code 9, not damage.
    std::filesystem::create_directories(path_);
    EXPECT_EQ(failureOf([&] { load(week(1)); }), "9: Cannot open file '" + path_ + "' (error code=1).");
}

} // namespace
} // namespace ortivel::test
