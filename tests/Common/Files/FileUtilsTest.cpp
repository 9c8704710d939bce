/*
 * Checks the file and URL helpers against a temporary folder and plain strings. Where a helper
 * should throw, failureOf folds code, subcode and message into one string, so that a single
 * comparison covers the three. The expected system error 20 is ENOTDIR on Linux.
 */
#include "Common/Files/FileUtils.h"
#include "Common/Errors/OrtivelException.h"
#include "Common/Files/UrlRandomizer.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

namespace ortivel::test {
namespace {

namespace fs = std::filesystem;

/// "code/subcode text" of what the function throws.
template <class Function>
std::string failureOf(Function function, const std::string& path)
{
    try {
        function(path);
        return "no failure";
    } catch (const OrtivelException& e) {
        return std::to_string(e.getCode()) + '/' + std::to_string(e.getSubCode()) + ' ' + e.getMessage();
    }
}

TEST(FileUtils, OnlyAMissingFileHasNoSizeWithoutAnError)
{
    const TempFolder folder;
    writeFile(folder / "file", "12345");
    EXPECT_EQ(getFileSize(folder / "file"), 5);
    // A missing parent folder counts as a missing file too, while a regular file used as a folder
    // is an error.
    EXPECT_EQ(getFileSize(folder / "missing/file"), 0);
    EXPECT_EQ(failureOf(getFileSize, folder / "file/x"),
              "2/20 Cannot open file '" + folder / "file/x" + "' (error code=20).");
}

TEST(FileUtils, TheFirstFileOfAFolderIsNoFolder)
{
    const TempFolder folder;
    // A subfolder is no file, so the archive counts as empty until 12.csv appears beside it.
    writeFile(folder / "sub/deeper", "");
    EXPECT_EQ(failureOf(findFirstFileName, folder.path()), "9/-1 The archive is empty");
    EXPECT_EQ(failureOf(findFirstFileName, folder / "missing"), "9/-1 The archive is empty");
    EXPECT_EQ(failureOf(findFirstFileName, folder / "sub/deeper"), "9/-1 An unexpected error occurred (error code=20)");
    writeFile(folder / "12.csv", "");
    EXPECT_EQ(findFirstFileName(folder.path()), "12.csv");
}

TEST(FileUtils, SplitsAndJoinsPaths)
{
    const TempFolder folder;
    // The temporary folder may itself lie behind a symbolic link, and getFullPath resolves links,
    // so the expected path starts at the resolved root.
    const std::string root = fs::canonical(folder.path());
    fs::create_directories(folder / "real/deep");
    // Tells two ways of resolving link/../x apart: following the link first leads to
    // real/deep/../x, which is real/x, while merely striking out link/.. would give x in the
    // folder itself.
    fs::create_directory_symlink(folder / "real/deep", folder / "link");
    const std::string longName(200, 'n');

    const std::pair<std::string, std::string> cases[] = {
        {getFileDirectory("/a/b/c.hst"), "/a/b/"},
        {getFileDirectory("c.hst"), ""},
        {getFileName("a/TMP1A2B.TMP"), "TMP1A2B.TMP"},
        {getFileName("a/b/"), ""},
        {getFullPath("a/./b"), fs::current_path() / "a/b"},
        {getFullPath('/' + longName + "//" + longName + '/'), '/' + longName + '/' + longName + '/'},
        {getFullPath(folder / "link/../x"), root + "/real/x"},
        {getFullPath(""), ""},
        {withTrailingBackslash("a"), "a/"},
        {withTrailingBackslash("a/"), "a/"},
        {withTrailingBackslash(""), ""},
        {makeFileName("a\\b", "c/d"), "ab_cd"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(FileUtils, WideTextBecomesUtf8)
{
    // The pair combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The lone low half, the two
    // values outside the Unicode range and the high half before the terminator become one
    // replacement character each.
    const wchar_t pairThenStrays[] = {0xD83D, 0xDE00, 0xDC00, 0x110000, -1, 0xD800, 0};
    EXPECT_EQ(wideToUtf8(L"a\u00E9\u20AC\U0001F600"), "a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(wideToUtf8(pairThenStrays), "\U0001F600\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(wideToUtf8(nullptr), "");
}

TEST(Url, GetsANewRandomParameterEachTime)
{
    UrlRandomizer randomizer(1);
    const std::string first = appendRandomUrlParameter("/a", randomizer);
    EXPECT_THAT(first, testing::MatchesRegex("/a\\?-?[0-9]+=-?[0-9]+"));
    EXPECT_NE(appendRandomUrlParameter("/a", randomizer), first);
    EXPECT_THAT(appendRandomUrlParameter("/a?b=c", randomizer), testing::MatchesRegex("/a\\?b=c&-?[0-9]+=-?[0-9]+"));
}

TEST(Url, OnlyWhatCannotStandInAPathIsEncoded)
{
    EXPECT_EQ(encodeUrlPath("/archive/S&P+500_Bid/2015/12.7z"), "/archive/S&P+500_Bid/2015/12.7z");
    // The length is passed because the text contains a zero byte, which would otherwise end it.
    EXPECT_EQ(encodeUrlPath(std::string_view("a b?#%\r\n\0\x7F\xC3\xA9\\", 13)), "a%20b%3F%23%25%0D%0A%00%7F%C3%A9%5C");
}

} // namespace
} // namespace ortivel::test
