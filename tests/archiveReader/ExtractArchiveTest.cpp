/*
 * Tests how a 7z archive becomes one extracted file, first through extractArchive() and then
 * through the reader beneath it. Most tests pack bytes in memory and pass them to a helper that
 * writes the archive, extracts it, reads the result and checks that nothing else is left behind.
 * Failures come back as text beside the contents, so good and bad archives are compared alike. The
 * last tests drive the reader itself, with a callback or with output files that fail.
 */
#include "archiveReader/ExtractArchive.h"

#include "Common/Errors/OrtivelException.h"
#include "Common/Files/WinFile.h"
#include "archiveReader/C7zReader.h"
#include "support/Dates.h"
#include "support/PriceArchive.h"
#include "support/TempFolder.h"

#include <boost/algorithm/hex.hpp>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <clocale>
#include <csignal>

namespace ortivel::test {
namespace {

namespace fs = std::filesystem;
using archiveReader::C7zReader;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

/// What a reader's failure makes of the message.
const std::string kArchiveRefused = "failed: ";
// The outcome for an archive that was read well but has no file at its top, as opposed to one that
// the reader refused.
const std::string kNoFile = "failed: An unexpected error occurred (error code=0)";

class ExtractArchive : public testing::Test
{
protected:
    /// The content of the extracted file, or "failed: " and the text. Either way only the archive may be left.
    std::string extract(const std::string& bytes, archiveReader::IArchiveReader* reader = nullptr)
    {
        writeFile(archive, bytes);
        // Taken after the archive is written, so the archive and whatever a test prepared count as
        // known.
        const std::vector<std::string> before = listing();
        std::string outcome;
        try {
            // The result must be read while this object lives: its folder goes with it at the end
            // of the block, before the second listing.
            const ExtractedFile extracted =
                reader ? extractArchive(folder / "cache", archive, *reader) : extractArchive(folder / "cache", archive);
            outcome = readFile(extracted.path);
        } catch (const OrtivelException& error) {
            outcome = std::string("failed: ") + error.what();
        }
        EXPECT_THAT(listing(), testing::UnorderedElementsAreArray(before));
        return outcome;
    }

    std::vector<std::string> listing(const std::string& subfolder = "") const
    {
        std::vector<std::string> names;
        // Folders are listed as well, so an empty one left behind is also noticed.
        for (const auto& entry : fs::recursive_directory_iterator(folder / subfolder))
            names.push_back(entry.path().lexically_relative(folder / subfolder));
        return names;
    }

    const TempFolder folder;
    const std::string archive = folder / "cache/TMP1A2B.TMP";
    const std::string text = sliceText("EUR/USD", 5, randomWalk(at("2024-01-02"), at("2024-01-06")));
};

TEST_F(ExtractArchive, ReadsEveryUsualMethod)
{
    const std::vector<std::string> methods[] = {{"-m0=LZMA"}, {"-m0=LZMA2"},           {"-m0=PPMd"},
                                                {"-m0=Copy"}, {"-m0=BCJ", "-m1=LZMA"}, {"-mhc=off"}};
    for (const auto& method : methods)
        EXPECT_TRUE(extract(pack7z({{"bars.csv", text}}, method)) == text) << method[0];
    // An empty file is a proper result, not a missing one.
    EXPECT_EQ(extract(pack7z({{"bars.csv", ""}})), "");
}

TEST_F(ExtractArchive, NeverReusesAFolder)
{
    writeFile(archive, pack7z({{"bars.csv", "new"}}));
    // Folder .0 has content and .1 is empty, but both are passed over, and .2 is the first free
    // name. The result's path also shows that the slash at the end of the cache folder is not
    // doubled.
    writeFile(archive + ".0/a.csv", "left by a crash");
    fs::create_directory(archive + ".1");
    EXPECT_EQ(extractArchive(folder / "cache/", archive).path, archive + ".2/bars.csv");

    // Leaves .255 as the only free number, which still works. Once that is taken too, all 256
    // names from .0 to .255 are in use and the extraction fails.
    for (int number = 2; number < 255; ++number)
        fs::create_directory(archive + '.' + std::to_string(number));
    EXPECT_EQ(extract(readFile(archive)), "new");

    fs::create_directory(archive + ".255");
    EXPECT_EQ(extract(readFile(archive)), "failed: Cannot create temporary directory for archive extraction. Cause: "
                                          "Failed to generate the TMP folder name");
}

TEST_F(ExtractArchive, NeedsAFileAtTheTopOfAnArchive)
{
    // An archive of folders or of deeper files is readable but has no result, while one without
    // entries is refused by the reader. A backslash separates folders like a slash, so
    // "a\\deep.csv" is not at the top; "..bars.." merely contains dots and is a normal name.
    EXPECT_EQ(extract(pack7z({{"a/"}, {"a/b/"}})), kNoFile);
    EXPECT_EQ(extract(pack7z({{"a/bars.csv", "deep"}})), kNoFile);
    EXPECT_EQ(extract(pack7z({{"a\\deep.csv", "deep"}, {"..bars..", "top"}})), "top");
    EXPECT_EQ(extract(pack7z({})), kArchiveRefused);
    EXPECT_THAT([&] { extractArchive(folder.path(), ""); },
                testing::ThrowsMessage<OrtivelException>("Received archive has empty fileName"));
}

TEST_F(ExtractArchive, RefusesNamesThatLeaveTheFolder)
{
    // Both slashes, a detour through a folder, a drive and an absolute path are covered. One such
    // name refuses the whole archive, even though a good file comes before it, and a file that
    // slipped into the cache folder would show in the listing.
    const std::string names[] = {"../escaped", "..\\escaped", "a/../../escaped", "a\\..\\../escaped", "../escaped/",
                                 "../é",       "\\escaped",   "C:\\escaped",     folder / "escaped"};
    for (const std::string& name : names)
        EXPECT_EQ(extract(pack7z({{"bars.csv", "good"}, {name, "evil"}})), kArchiveRefused) << name;
}

TEST_F(ExtractArchive, CreatesNoLink)
{
    writeFile(folder / "secret", "secret");
    // The third value marks an entry as a link, with its target as the content. The link is
    // skipped, so no file remains to return.
    EXPECT_EQ(extract(pack7z({{"bars.csv", folder / "secret", true}})), kNoFile);
    // Since "out" does not become a link, "out/secret" lands in a real folder below the extraction
    // folder, and the file outside keeps its content.
    EXPECT_EQ(extract(pack7z({{"out", folder.path(), true}, {"out/secret", "evil"}, {"bars.csv", "good"}})), "good");
    EXPECT_EQ(readFile(folder / "secret"), "secret");
}

TEST_F(ExtractArchive, EntryNamesDoNotDependOnTheLocale)
{
    const std::string name = "котировки €.csv";
    writeFile(archive, pack7z({{name, "bars"}}));
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_TRUE(std::setlocale(LC_ALL, locale));
        // The result is dropped at the end of the statement, so the second round finds the name .0
        // free again.
        EXPECT_EQ(extractArchive(folder.path(), archive).path, folder / ("TMP1A2B.TMP.0/" + name)) << locale;
    }
    // The loop ends with the "C" locale, where a character takes one byte; a larger value would
    // mean that the extraction left another locale in force.
    EXPECT_EQ(MB_CUR_MAX, 1U) << "the thread's own locale is back";
}

TEST_F(ExtractArchive, DamageNeverGivesOtherContent)
{
    // Kept short because each byte of the archive costs two extractions.
    const std::string content = text.substr(0, 300);
    for (const char* method : {"-m0=LZMA2", "-m0=Copy"}) {
        const std::string whole = pack7z({{"bars.csv", content}}, {method});
        for (std::size_t position = 0; position < whole.size(); ++position) {
            std::string flipped = whole;
            flipped[position] ^= 0x10;
            // One flipped bit may hit a place that does not matter, so the right content is
            // accepted as well as a refusal. A shortened archive, down to an empty file, has to be
            // refused in each case.
            EXPECT_THAT(extract(flipped), testing::AnyOf(kArchiveRefused, content)) << method << " at " << position;
            EXPECT_EQ(extract(whole.substr(0, position)), kArchiveRefused) << method << " cut at " << position;
        }
    }
}

TEST_F(ExtractArchive, RefusesOtherFormatsAndEncryption)
{
    // The options make pack7z write a zip, a tar and an archive with a password.
    for (const char* option : {"-tzip", "-ttar", "-psecret"})
        EXPECT_EQ(extract(pack7z({{"bars.csv", text}}, {option})), kArchiveRefused) << option;
}

TEST_F(ExtractArchive, RefusesAnArchiveBeyondTheLimits)
{
    // Each file stays within the limit and only their sum exceeds it: two times (max / 2 + 1) is
    // at least max + 1. This shows that the sizes are added up over the archive.
    const std::string overHalf(C7zReader::kMaxUnpackedSize / 2 + 1, '0');
    EXPECT_EQ(extract(pack7z({{"a", overHalf}, {"b", overHalf}}, {"-mx=1"})), kArchiveRefused);

    std::vector<ArchiveEntry> entries;
    while (entries.size() <= C7zReader::kMaxEntries)
        entries.push_back({std::to_string(entries.size()), "bars"});
    EXPECT_EQ(extract(pack7z(entries)), kArchiveRefused);

    // Neither part is too long by itself, but with the slash between them they come to 2 * (max /
    // 2) + 1, which is one over for an even maximum.
    const std::string halfName(C7zReader::kMaxNameLength / 2, 'n');
    EXPECT_EQ(extract(pack7z({{"bars.csv", "bars"}, {halfName + '/' + halfName, "bars"}})), kArchiveRefused);
}

TEST_F(ExtractArchive, ATinyArchiveCannotClaimMuchMemory)
{
    const std::string bombs[] = {
        // A packed index of eight million empty files.
        "377abcaf271c0004a003d09049000000000000001c0000000000000083fd360f425a683931415926535911e7f160000005e4c0e2"
        "0190005000001000020008a0005081a06808a9a0313db8270978765466aa0411159a81455452d01115f7c5dc914e14240479fc58"
        "0017060001094900070b010001030402020cff57420f00000000000000",
        // An index that claims terabytes for itself and for the properties of a coder.
        "377abcaf271c000418eb56db40000000000000004e0000007abcaf277ffa6e0cc224110688f78ea19600e728433d3cfe1b265cb4"
        "472988214c0f8d3ba05ac4cd12d8f5c3b4de985740495480e661ffcc7f8048613fb44b5dbb986561ae0ae0000104060001094000"
        "070b0100022303fffefaa200270000040303010301004e4a4a00080a01fa2dc70b0000050111130062006100720073002e006300"
        "7300760000001900150601002080a4810000",
        // A link whose target has 86 MiB.
        "377abcaf271c0004e6707ba84f000000000000003200000000000000e5bc701c425a6839314159265359c26d2af3015f8e0100a0"
        "000008200030804d4642a025a90a8097314159265359d2649f600153260100a000000820003080291b1aa11449a088a24e2ee48a"
        "70a120ad7d950e0104060001094f00070b010001030402020cff00006005000000000008000005011105006c0000001506010000"
        "80ffa10000",
    };
    const auto peakKiB = [] {
        // On Linux ru_maxrss is in KiB and is a peak that does not fall, so the difference shows
        // only what an extraction needed beyond the highest use so far.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    for (const std::string& hex : bombs) {
        const long before = peakKiB();
        EXPECT_EQ(extract(boost::algorithm::unhex(hex)), kArchiveRefused);
        // 64 << 10 KiB are 64 MiB, less than the 86 MiB that the link's target alone would take.
        EXPECT_LT(peakKiB() - before, 64 << 10);
    }
}

TEST_F(ExtractArchive, ReadsEveryUsualIndex)
{
    // The layouts vary the packing of the index, the grouping of files into blocks and the filter.
    // The entries mix a folder, an empty file and files below a folder, so sizes and contents must
    // still be matched to the right names.
    const std::vector<std::string> layouts[] = {{"-mhc=off"}, {"-mhc=on"}, {"-ms=off"}, {"-mf=BCJ2"}};
    for (const auto& layout : layouts) {
        const std::string bytes =
            pack7z({{"a/1", "1"}, {"a/empty"}, {"a/b/"}, {"a/2", "2"}, {"bars.csv", text}}, layout);
        EXPECT_TRUE(extract(bytes) == text) << layout[0];
    }
}

TEST_F(ExtractArchive, APartlyWrittenFileIsNoResult)
{
    const std::string bytes = pack7z({{"bars.csv", text}});
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // One byte less than the file needs, so the write fails at its very end. The hard limit stays
    // as it is, which allows the soft one to be raised again.
    const rlimit tooSmall{text.size() - 1, before.rlim_max};
    // By default this signal would end the process; when it is ignored, the write reports an error
    // instead.
    std::signal(SIGXFSZ, SIG_IGN);

    setrlimit(RLIMIT_FSIZE, &tooSmall);
    const std::string outcome = extract(bytes);
    // The limit holds for the whole process, so it is lifted before anything else might write a
    // file.
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(outcome, kArchiveRefused);
}

/// Notes the names of the files extracted and the texts of errors, and declines files named "unwanted".
class Callback final : public archiveReader::IArchiveReaderCallback
{
public:
    // The values are what onError() returns: true stops the extraction, false lets it go on with
    // the next entry.
    enum OnError : bool
    {
        GoesOn = false,
        Stops = true,
    };

    explicit Callback(OnError onError) : onError_(onError) {}

    bool acceptFile(const std::string& name, std::uint64_t) override { return name != "unwanted"; }
    void onFileExtracted(const std::string& name) override { events.push_back(name); }
    bool onError(const std::string& error) override
    {
        events.push_back(error);
        return onError_;
    }

    std::vector<std::string> events;

private:
    const OnError onError_;
};

/// A file on a file system that reports a failed write only when the file is closed, as one over a network or with a
/// quota may.
class FailsOnClose final : public WinFile
{
public:
    bool close() override
    {
        // The file is really closed first, so no handle is lost, and only the report is a failure.
        WinFile::close();
        return false;
    }
};

TEST_F(ExtractArchive, AFileThatCannotBeClosedIsNoResult)
{
    // The reader makes its output files through this function, which is how a test can put in its
    // own kind.
    C7zReader reader([] { return std::make_unique<FailsOnClose>(); });
    const std::string bytes = pack7z({{"bars.csv", text}});
    EXPECT_EQ(extract(bytes, &reader), kArchiveRefused);

    Callback callback(Callback::Stops);
    reader.setCallback(&callback);
    EXPECT_FALSE(reader.extract(archive, folder / "out"));
    // The error is the only event: a file whose close failed is not reported as extracted.
    EXPECT_THAT(callback.events, ElementsAre("can not close output file"));
    EXPECT_EQ(reader.getErrorText(), "can not close output file");
}

TEST_F(ExtractArchive, AReadersCallbackChoosesFilesAndHearsOfErrors)
{
    Callback callback(Callback::GoesOn);
    C7zReader reader;
    reader.setCallback(&callback);

    // "unwanted" is declined without an event. "a\\b" creates the folder a, so the file "a" cannot
    // be opened, and "a/b/c" would need a folder where the file a/b stands. The callback lets both
    // errors pass, so "last" is still extracted and the reader does not count as failed.
    writeFile(archive, pack7z({{"unwanted", "1"}, {"a\\b", "2"}, {"a", "3"}, {"a/b/c", "4"}, {"last", "5"}}));
    EXPECT_TRUE(reader.extract(archive, folder / "out"));
    EXPECT_THAT(callback.events, ElementsAre("a/b", "can not open output file", "can not create dirrectory", "last"));
    EXPECT_THAT(listing("out"), UnorderedElementsAre("a", "a/b", "last"));
    EXPECT_EQ(readFile(folder / "out/last"), "5");
    EXPECT_FALSE(reader.failed());

    // With the Copy method the text stands in the archive as it is, so one changed letter spoils
    // the content's checksum and nothing else. test() does not notice, since it looks at the index
    // only.
    std::string stored = pack7z({{"bars.csv", text}}, {"-m0=Copy"});
    stored[stored.find("HDR")] = 'X';
    writeFile(archive, stored);
    EXPECT_TRUE(reader.test(archive)) << "the index is intact";
    // The checksum error makes the extraction fail although the callback votes to go on.
    EXPECT_FALSE(reader.extract(archive, folder / "out"));
    EXPECT_EQ(reader.getErrorText(), "CRC error");
    EXPECT_TRUE(reader.failed());

    EXPECT_FALSE(reader.test(folder / "missing"));
    EXPECT_FALSE(reader.extract(folder / "missing", folder / "out"));
    // The text is that of the latest failure and has replaced "CRC error".
    EXPECT_EQ(reader.getErrorText(), "can not open input file");
}

} // namespace
} // namespace ortivel::test
