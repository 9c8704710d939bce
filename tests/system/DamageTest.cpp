/*
 * Puts a client through damaged cache files, a full disk and a faulty server, and checks that
 * failures carry the expected codes, that no wrong candle comes out, and that the cache can be
 * made whole again. The tests on files begin with a full cache and hand a damage function to one
 * shared loop, which damages, reads and repairs in turn. The other two disturb a prepare task
 * while it fills the cache, then lift the disturbance before they ask for recovery.
 */
#include "system/FaultTest.h"

#include "support/Nginx.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

namespace ortivel::test {
namespace {

namespace fs = std::filesystem;

class Damage : public FaultTest
{
protected:
    /// The files and folders of the cache whose path has the text, in a fixed order.
    std::vector<fs::path> findInCache(const char* text) const
    {
        std::vector<fs::path> found;
        for (const fs::path& path : fs::recursive_directory_iterator(cacheFolder())) {
            // Matching starts below the data folder, so that the text cannot be found in the path
            // of the temporary folder itself.
            if (path.lexically_relative(data.path()).string().find(text) != std::string::npos)
                found.push_back(path);
        }
        // Directory iteration has no specified order, and the dice pick from this list; sorted,
        // equal draws hit equal files.
        std::ranges::sort(found);
        return found;
    }

    /// The task completed, and told of at least one failure, all with these codes. It left no temporary file.
    void expectFailedSteps(const Report& report, const std::vector<int>& codes) const
    {
        EXPECT_TRUE(report.endedAs(End::Completed) && !report.failures.empty()) << report;
        expectOnlyFailures(report, codes);
        EXPECT_THAT(findInCache("/TMP"), testing::IsEmpty());
    }

    /// Goes back by count, through all the minute bars.
    Query everyMinuteByCount() const { return {"m1", 0, bars.back().date, static_cast<int>(bars.size())}; }
};

/// A full cache.
class DamagedFiles : public Damage
{
protected:
    static constexpr std::size_t kHeaderSize = 76;
    static constexpr std::size_t kEntrySize = 32;

    // The members are built before this body runs, so the client is ready to fill the cache.
    DamagedFiles() { expectRecovery(client); }

    /// Damages one file after another, and varies the task that finds it out.
    void expectRecoveryFrom(int rounds, const std::function<std::string(const fs::path&)>& damage)
    {
        for (; rounds > 0 && !HasFailure(); --rounds) {
            // Listed anew in each round, because the damage and the repair may delete and create
            // files.
            const std::vector<fs::path> files = findInCache(".hst");
            const fs::path& file = dice.pick(files);
            // The damage is done here, while the trace message is built, so this line must stay
            // ahead of the checks.
            SCOPED_TRACE(file.string() + ' ' + damage(file));
            // The two draws are independent: the damage is met first by a receive, by a prepare
            // that goes by count, or by the recovery below. Only the receive may report it.
            if (dice.below(2) == 0) {
                const Report received = client.receive(everything("m1"));
                expectOnlyFailures(received, {ErrorCode::CacheCorrupted});
                expectNoWrongCandle(received);
            }
            if (dice.below(2) == 0) {
                expectOnlyFailures(client.prepare(everyMinuteByCount()), {});
                expectSeries(client, "m1");
            }
            expectRecovery(client);
        }
    }

    static std::size_t indexSize(const fs::path& file)
    {
        // A minute file covers four weeks and has an entry for each: 76 + 4 * 32 = 204 bytes.
        // Other files have one entry, which gives 108.
        return kHeaderSize + kEntrySize * (file.parent_path().filename() == "m1" ? 4 : 1);
    }

    static std::string flipBit(const fs::path& file, std::size_t bit)
    {
        std::string bytes = readFile(file);
        // The shift binds tighter than the xor. Bit 613 is bit 5 of byte 76, so that byte is xored
        // with 32. The bit must lie within the file.
        bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ 1 << bit % 8);
        writeFile(file, bytes);
        return "with bit " + std::to_string(bit % 8) + " of byte " + std::to_string(bit / 8) + " flipped";
    }

    // Declared before the client, which needs its port and is destroyed first.
    const Nginx nginx{site.path()};
    const Client client{nginx.port(), data.path()};
};

TEST_F(DamagedFiles, CutFilesAreFetchedAgain)
{
    expectRecoveryFrom(12, [this](const fs::path& file) {
        const std::uintmax_t size = fs::file_size(file);
        // Cuts to nothing, inside the header or table, right after the table, anywhere, and by
        // just the last byte.
        const std::uintmax_t sizes[] = {0, dice.below(indexSize(file)), indexSize(file), dice.below(size), size - 1};
        fs::resize_file(file, dice.pick(sizes));
        return "cut to " + std::to_string(fs::file_size(file));
    });
}

TEST_F(DamagedFiles, AFlippedBitInTheHeaderGivesNoWrongCandle)
{
    expectRecoveryFrom(8, [this](const fs::path& file) { return flipBit(file, dice.below(8 * kHeaderSize)); });
}

TEST_F(DamagedFiles, AFlippedBitInTheTableGivesNoWrongCandle)
{
    expectRecoveryFrom(24, [this](const fs::path& file) {
        // Skips the header's 608 bits; in a minute file the draw then covers the 1024 bits of the
        // table.
        return flipBit(file, 8 * kHeaderSize + dice.below(8 * (indexSize(file) - kHeaderSize)));
    });
}

TEST_F(DamagedFiles, DeletedFilesAndFoldersAreFetchedAgain)
{
    expectRecoveryFrom(8, [this](const fs::path& file) {
        // The file stands twice to give it more weight than either folder, whose removal takes its
        // neighbours along.
        const fs::path targets[] = {file, file, file.parent_path(), file.parent_path().parent_path()};
        const fs::path& target = dice.pick(targets);
        fs::remove_all(target);
        return "deleted with " + target.string();
    });
}

/// While it lives, no file of the process grows beyond a size, and no write beyond that place succeeds.
class FullDisk
{
public:
    explicit FullDisk(std::uintmax_t size)
    {
        // By default this signal ends the process; ignored, it lets the write fail with an error
        // that the library can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        // Only the soft limit is lowered. The hard one stays, so that the destructor may raise the
        // soft limit again without privileges.
        const rlimit limit{size, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

TEST_F(Damage, AFullDiskFailsTheStepsAndHarmsNothing)
{
    // A week is about 3 KB packed, 12 KB as text and 48 KB as bars, and the database has about 70 KB.
    const struct
    {
        const char* stage;
        int from;
        int to;
        std::vector<int> codes;
    } cases[] = {
        {"download", 0, 1'000, {ErrorCode::BadDownload}},
        {"unpacking", 5'000, 8'000, {ErrorCode::BadDownload}},
        {"first bars of a file, and the database", 20'000, 45'000, {ErrorCode::General}},
        {"later bars of a file, and the database", 50'000, 70'000, {ErrorCode::General}},
        {"later bars of a file", 100'000, 190'000, {ErrorCode::General}},
    };
    const Nginx nginx(site.path());
    for (const auto& c : cases) {
        for (const Query& query : {everything("m1"), everyMinuteByCount()}) {
            const int size = c.from + dice.below(c.to - c.from);
            SCOPED_TRACE(testing::Message() << c.stage << " at " << size << " bytes, count " << query.count);
            // The limit and the ignored signal hold for a whole process, so a child takes them on,
            // and neither the test nor the server is affected.
            ChildProcess limited([&](Channel&) {
                const Client client(nginx.port(), data.path());
                expectOnlyFailures(client.update(), {});
                // The temporary lives until the end of this full expression, so the limit covers
                // the prepare and is gone before the checks. The catalog was updated before it.
                const Report prepared = (FullDisk(size), client.prepare(query));
                expectFailedSteps(prepared, c.codes);
                expectNoWrongCandle(client.receive(everything("m1")));
                expectRecovery(client);
                throwIfFailed();
            });
            ASSERT_TRUE(limited.wait());
            // The next case must find an empty cache, or there would be nothing left to download
            // and write.
            fs::remove_all(cacheFolder());
        }
    }
}

TEST_F(Damage, AFailingServerFailsTheStepsAndHarmsNothing)
{
    const struct
    {
        const char* name;
        Fault fault;
        int code;
    } cases[] = {
        {"breaks off", Fault::breakOff(), ErrorCode::HttpFailure},
        {"hangs up", Fault::hangUp(), ErrorCode::HttpFailure},
        {"answers 500", Fault::status(500), ErrorCode::HttpFailure},
        {"answers with a page", Fault::body("<html>Please log in</html>"), ErrorCode::BadDownload},
    };
    ArchiveServer server(site.path());
    const Client client(server.port(), data.path());
    expectRecovery(client);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectOnlyFailures(client.remove("m1", {2019, 2020}), {});
        // Draws may name the same slice more than once; one faulty slice is enough for the checks
        // below.
        for (int i = 0; i < 3; ++i)
            server.misbehave(PriceArchive::slicePath(kInstrument, kStream, "m1", dice.pick(bars).date), c.fault);
        // Slices that failed in the first prepare are still missing, so the second one runs into
        // the same fault.
        for (const Query& query : {everyMinuteByCount(), everything("m1")})
            expectFailedSteps(client.prepare(query), {c.code});
        expectNoWrongCandle(client.receive(everything("m1")));

        // A catalog that does not arrive leaves the one before in force.
        server.behave();
        server.misbehave(PriceArchive::quotesCatalogPath(kInstrument, kStream), c.fault);
        EXPECT_TRUE(client.update().endedAs(End::Failed));
        // The slices are served properly again by now, so the earlier catalog is enough to fetch
        // those that are missing.
        expectOnlyFailures(client.prepare(everything("m1")), {});
        expectSeries(client, "m1");

        server.behave();
        expectRecovery(client);
    }
}

} // namespace
} // namespace ortivel::test
