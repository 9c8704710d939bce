/*
 * Exercises small platform helpers: time zone conversion, creating and deleting files and folders,
 * temporary files and the holder of a logger. The tests share no state, and those that write to
 * disk do so in a temporary folder of their own. Most cases sit at the edges, such as the hour
 * when clocks change, a target that is already gone or two processes after the same file name.
 */
#include "Platform/Os/TempFile.h"
#include "Platform/Toolkit/DateConvertTz.h"
#include "Platform/Toolkit/FileSystemUtils.h"
#include "Platform/Toolkit/LoggerHelper.h"
#include "support/ChildProcess.h"
#include "support/Dates.h"
#include "support/RecordingLogger.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <limits>

namespace ortivel::test {
namespace {

namespace fs = std::filesystem;
using namespace zqtool3::date;
using namespace zqtool3::FileSystemUtils;

TEST(DateConvertTz, FollowsNewYorksDaylightSaving)
{
    // Each pair is checked in both directions, so only times that occur exactly once are listed.
    // March 2006 is five hours behind because daylight saving began in April that year; under the
    // rule in force since 2007 it would be four.
    const struct
    {
        const char* utc;
        const char* newYork;
    } cases[] = {
        {"2024-01-01 03:00", "2023-12-31 22:00"}, {"2024-03-10 06:59:59", "2024-03-10 01:59:59"},
        {"2024-03-10 07:00", "2024-03-10 03:00"}, {"2024-11-03 05:59:59", "2024-11-03 01:59:59"},
        {"2024-11-03 07:00", "2024-11-03 02:00"}, {"2006-03-20 22:00", "2006-03-20 17:00"},
        {"2050-07-01 21:00", "2050-07-01 17:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateConvertTz(at(c.utc), Utc, NewYork), at(c.newYork)) << c.utc;
        EXPECT_EQ(DateConvertTz(at(c.newYork), NewYork, Utc), at(c.utc)) << c.newYork;
    }
    // 01:00 occurs twice that night, so it is not converted back. In March 02:30 does not occur at
    // all; it is taken with the winter offset of five hours, which gives 07:30.
    EXPECT_EQ(show(DateConvertTz(at("2024-11-03 06:00"), Utc, NewYork)), "2024-11-03 01:00");
    EXPECT_EQ(show(DateConvertTz(at("2024-03-10 02:30"), NewYork, Utc)), "2024-03-10 07:30");
}

TEST(DateConvertTz, LeavesAloneWhatIsNoDate)
{
    for (const double date : {0.0, -1e300, 1e300, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(DateConvertTz(date, Utc, NewYork), date);
    // NaN is unequal even to itself, so it needs a check of its own.
    EXPECT_TRUE(std::isnan(DateConvertTz(std::nan(""), Utc, NewYork)));
}

TEST(FileSystemUtils, CreatesAndDeletesWhatIsOrIsNotThere)
{
    const TempFolder folder;
    writeFile(folder / "outside/kept", "x");
    EXPECT_TRUE(createDirectory(folder / "a/b/c/"));
    EXPECT_TRUE(createDirectory(folder / "a/b/c"));
    EXPECT_FALSE(createDirectory(folder / "outside/kept"));
    EXPECT_FALSE(createDirectory(folder / "outside/kept/d"));

    int error = 0;
    writeFile(folder / "a/file", "x");
    EXPECT_TRUE(deleteFile(folder / "a/file", &error));
    EXPECT_FALSE(fs::exists(folder / "a/file"));
    // Deleting what is already gone counts as success, while a folder is refused with an error
    // code.
    EXPECT_TRUE(deleteFile(folder / "a/file", &error));
    EXPECT_FALSE(deleteFile(folder / "a/b/c", &error));
    EXPECT_EQ(error, EISDIR);

    // The link must be removed without following it, or the file outside the deleted tree would go
    // too.
    fs::create_directory_symlink(folder / "outside", folder / "a/b/link");
    EXPECT_TRUE(deleteDirectory(folder / "a"));
    EXPECT_TRUE(deleteDirectory(folder / "a"));
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_TRUE(fs::exists(folder / "outside/kept"));
}

TEST(TempFile, ProcessesThatTryTheSameNamesNeverShareOne)
{
    constexpr int kEach = 200;
    const TempFolder folder;
    std::error_code error;
    const auto create = [&] { return createTempFile(folder.path(), "TMP", error); };
    EXPECT_THAT(create(), testing::MatchesRegex(".*/TMP[0-9A-F]{4}\\.TMP"));

    // The child goes on counting from the same number.
    ChildProcess child([&](Channel&) {
        for (int i = 0; i < kEach; ++i)
            create();
    });
    for (int i = 0; i < kEach; ++i)
        create();
    EXPECT_FALSE(error);
    ASSERT_TRUE(child.wait());
    // 200 files from each process and the first one make 401. Had both been given the same name
    // once, the folder would hold fewer.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2 * kEach + 1);

    EXPECT_EQ(createTempFile(folder / "missing", "TMP", error), "");
    EXPECT_EQ(error.value(), ENOENT);
}

TEST(LoggerHelper, HoldsTheClientsLoggerOrASilentOne)
{
    RecordingLogger client;
    {
        const zqtool3::LoggerHelper helper(&client);
        EXPECT_EQ(helper.getLogger(), &client);
        // addRef() returns the new count: one for the client, one for the helper and one for this
        // call. The helper's end brings it down to two, so the next call gives three again.
        EXPECT_EQ(client.addRef(), 3);
    }
    EXPECT_EQ(client.addRef(), 3);
    EXPECT_FALSE(zqtool3::LoggerHelper(nullptr).getLogger()->isEnabled(40));
}

} // namespace
} // namespace ortivel::test
