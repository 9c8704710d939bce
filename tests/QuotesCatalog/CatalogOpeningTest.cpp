/*
 * Exercises the opening of a quotes catalog kept in an SQLite file: creating it, upgrading an old
 * schema, completing what a killed process left, and refusing what does not fit. Tests alter the
 * file behind the catalog's back with SQL or raw bytes, then open a cache on it and compare the
 * failure text, which is empty on success. Child processes supply what one process cannot: openers
 * that compete, writers killed in the middle of a transaction and a limit on file size. The last
 * test covers the table of options.
 */
#include "QuotesCatalog/CatalogTest.h"

#include "Common/Database/Transaction.h"
#include "Common/Locking/GlobalLockGuard.h"
#include "support/ChildProcess.h"

#include <list>
#include <sys/resource.h>

namespace ortivel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class CatalogOpening : public testing::Test
{
protected:
    std::string tryOpen()
    {
        // The cache is a temporary, so it is gone again before the next step changes the file.
        return failureOf([&] { Cache(folder.path()).open(); });
    }

    Texts sql(const std::string& statement) { return runSql(path, statement); }

    void setVersion(int major, int minor)
    {
        sql("UPDATE catalog_options SET option_value=" + std::to_string(major) + " WHERE option_name LIKE '%major%'");
        sql("UPDATE catalog_options SET option_value=" + std::to_string(minor) + " WHERE option_name LIKE '%minor%'");
    }

    // Builds a current catalog and takes it back to version 1.0. The inner block closes the cache
    // before the schema is altered from outside.
    void makeVersion10()
    {
        {
            Cache cache(folder.path());
            cache.open();
            cache.storeInstruments(symbol("EUR/USD", "Bid"));
        }
        sql("ALTER TABLE instrument_catalog DROP COLUMN contract_multiplier");
        // The slice whose survival expectUpgraded() looks for.
        sql("INSERT INTO quotes_catalog VALUES('EUR/USD', 'Bid', 'D1', 1, 7, 7)");
        setVersion(1, 0);
    }

    void expectUpgraded()
    {
        Cache cache(folder.path());
        cache.open();
        // Only D1 slices are listed, so m1 slices stored by other processes do not disturb the
        // comparison.
        EXPECT_THAT(cache.slices("Bid", "D1"), ElementsAre("D1 0/1 current"));
        EXPECT_THAT(sql("PRAGMA integrity_check"), ElementsAre("ok"));
        EXPECT_FALSE(std::filesystem::exists(path + ".backup"));
    }

    /// Leaves the file half written, with the journal that undoes it.
    static void killWriterOf(const std::string& file)
    {
        // With a cache of one page SQLite has to write changed pages to the file before the
        // commit, and the large blob makes sure that there are many. The process then waits in
        // ask() with its transaction open, so the kill leaves a journal that the next connection
        // must roll back.
        ChildProcess writer([&](Channel& parent) {
            const auto pool = std::make_shared<SQLiteConnectionPool>(file);
            Transaction transaction(pool->acquire(nullptr));
            for (const char* change : {"PRAGMA cache_size=1", "DROP TABLE IF EXISTS quotes_catalog",
                                       "CREATE TABLE filler AS SELECT randomblob(1000000)"})
                Statement(transaction, change).run();
            parent.ask("writing");
        });
        // The kill must wait for this message, or it could strike before anything was written.
        ASSERT_EQ(writer.receive(), "writing");
        writer.kill();
        ASSERT_TRUE(std::filesystem::exists(file + "-journal"));
    }

    /// Each process opens the cache and stores a slice of its own, which a connection to a replaced file would lose.
    void openInManyProcesses()
    {
        constexpr int kProcesses = 6;
        std::list<ChildProcess> children;
        // Each child is a process of its own and gets the week as it was at its start, so the
        // slices differ and give six separate rows.
        for (int week = 1; week <= kProcesses; ++week) {
            children.emplace_back([&](Channel& parent) {
                Cache cache(folder.path());
                // All children wait here until the last one exists, so that their openings
                // overlap.
                parent.receive();
                cache.open();
                const SlicePtr slice =
                    Slice::create(kSliceClasses.requireSliceClass("m1"), "EUR/USD", "Bid", {2020, week});
                cache.catalog.getServerQuotesCatalogModifier().storeServerCatalog({{slice, 1}}, "Bid", 0, nullptr);
            });
        }
        for (ChildProcess& child : children)
            child.send("go");
        for (ChildProcess& child : children)
            EXPECT_TRUE(child.wait());
        // A slice written to a file that was then replaced would be missing from this count.
        EXPECT_EQ(sql("SELECT 1 FROM quotes_catalog WHERE timeframe='m1'").size(), kProcesses);
    }

    TempFolder folder;
    const std::string path = folder / "catalog.sqlite";
};

TEST_F(CatalogOpening, CreatesTheSchemaAndRecordsTheServer)
{
    Cache cache(folder.path(), {"HTTPS", "host/path/", 443});
    // Using the catalog before open() is an error, not an implicit opening.
    EXPECT_THAT(failureOf([&] { cache.slices("Bid", "m1"); }), HasSubstr("should be succesfully opened"));
    cache.open();

    // The query does not filter by type, so an additional index or view would show up here as
    // well.
    EXPECT_THAT(sql("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite%'"),
                ElementsAre("quotes_catalog", "quotes_catalog_updates", "catalog_options", "instrument_catalog",
                            "quotes_catalog_updates_l2", "instrument_timeframes_catalog"));
    EXPECT_THAT(sql("SELECT option_name || '=' || option_value FROM catalog_options"),
                ElementsAre("db_scheme_major_version=1", "db_scheme_minor_version=1",
                            "archive_server_protocol=https://", "archive_server_host=host/path/",
                            "archive_server_port=443"));
}

TEST_F(CatalogOpening, AcceptsOnlyTheRecordedServer)
{
    Cache(folder.path(), {"", "host/", 80}).open();
    const std::string mismatch = general(formatPriceArchiveMismatch());
    // An empty protocol was recorded and equals http, with or without the slashes and in any case.
    // The host is compared exactly, so a capital letter is enough for a mismatch.
    const std::pair<ArchiveServerId, std::string> cases[] = {
        {{"http", "host/", 80}, ""},   {{"HTTP://", "host/", 80}, ""},   {{"https://", "host/", 80}, mismatch},
        {{"", "Host/", 80}, mismatch}, {{"ftp", "host/", 80}, mismatch}, {{"", "host/", 81}, mismatch},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { Cache(folder.path(), c.first).open(); }), c.second) << c.first.protocol;
}

TEST_F(CatalogOpening, ACacheThatIsSetUpOpensWhileOthersWriteAndHoldItsLock)
{
    Cache first(folder.path());
    first.open();
    const Transaction writer(first.pool->acquire(nullptr));
    const GlobalLockGuard cleaning = lockWriteWithRetry(first.lock);

    Cache second(folder.path());
    // With no time to wait, open() would fail if it needed the write transaction or the global
    // lock, both of which are held above.
    OperationTimeoutController noPatience(std::chrono::milliseconds(0));
    EXPECT_NO_THROW(second.catalog.open(second.lock, &noPatience));
}

TEST_F(CatalogOpening, CompletesWhatAKilledProcessLeft)
{
    // SQLite takes an empty file for an empty database, so opening it has to create the whole
    // schema.
    writeFile(path, "");
    killWriterOf(path);
    EXPECT_EQ(tryOpen(), "");

    // Each statement imitates a setup that stopped partway: the minor version missing, all options
    // missing, or a table missing.
    for (const char* damage : {"DELETE FROM catalog_options WHERE option_name NOT LIKE '%major%'",
                               "DELETE FROM catalog_options", "DROP TABLE quotes_catalog_updates"}) {
        sql(damage);
        EXPECT_EQ(tryOpen(), "") << damage;
    }

    killWriterOf(path);
    EXPECT_EQ(tryOpen(), "");
    // Here the catalog was complete before, and its file is emptied. It must be set up anew like a
    // fresh one.
    writeFile(path, "");
    EXPECT_EQ(tryOpen(), "");
}

TEST_F(CatalogOpening, RefusesAFileOfAnotherKind)
{
    ASSERT_EQ(tryOpen(), "");
    // A missing column is refused, unlike a missing table, which the previous test expects to be
    // created.
    sql("ALTER TABLE instrument_catalog DROP COLUMN point_size");
    EXPECT_EQ(tryOpen(), general(formatStorageMetaDataChanged(path)));

    sql("DROP TABLE catalog_options");
    EXPECT_EQ(tryOpen(), "9/1 " + formatLocalQuotesCatalogError("no such table: catalog_options"));

    // The bytes lack the header of an SQLite file, so the error comes from SQLite itself.
    writeFile(path, std::string(4096, 'x'));
    EXPECT_THAT(tryOpen(), HasSubstr("file is not a database"));
}

TEST_F(CatalogOpening, ManyProcessesStartOnANewCache)
{
    openInManyProcesses();
}

TEST_F(CatalogOpening, ManyProcessesStartOnAnOldCache)
{
    makeVersion10();
    openInManyProcesses();
    expectUpgraded();
}

TEST_F(CatalogOpening, TheUpgradeKeepsTheSlicesAndAsksForNewInstruments)
{
    makeVersion10();
    expectUpgraded();

    Cache cache(folder.path());
    cache.open();
    EXPECT_THAT(sql("SELECT COUNT(*) FROM instrument_timeframes_catalog"), ElementsAre("0"));
    // The old file lacks a column of the instrument table, so its instruments do not count as
    // current until they are stored again.
    EXPECT_FALSE(cache.catalog.getServerInstrumentCatalogModifier().isInstrumentCatalogUpdated(nullptr, true));
    cache.storeInstruments(symbol("EUR/USD", "Bid"));
    EXPECT_EQ(cache.catalog.getInstrumentCatalog().getPrecision("EUR/USD", "Bid", nullptr), 5);
}

TEST_F(CatalogOpening, TheUpgradeSurvivesTheJournalsOfKilledProcesses)
{
    makeVersion10();
    // The backup is copied while the checksums are still 7, and the file itself then moves on to
    // 8. Both get a journal from a killed writer.
    std::filesystem::copy_file(path, path + ".backup");
    killWriterOf(path + ".backup");
    sql("UPDATE quotes_catalog SET server_crc=8, local_crc=8");
    killWriterOf(path);

    expectUpgraded();
    // An 8 proves that the rows come from the file and not from the stale backup.
    EXPECT_THAT(sql("SELECT server_crc FROM quotes_catalog"), ElementsAre("8"));
}

TEST_F(CatalogOpening, ACopyCutShortNeverReplacesTheFile)
{
    makeVersion10();
    const std::string before = readFile(path);
    ChildProcess child([&](Channel& parent) {
        // Half the size of the catalog, so a full copy cannot be written. The limit holds for the
        // whole process, which is why a child sets it.
        const rlimit fullDisk{before.size() / 2, before.size() / 2};
        // Exceeding the limit would otherwise end the process with this signal. Ignored, it turns
        // into a failed write that can be reported.
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &fullDisk);
        parent.send("failure: " + tryOpen());
    });
    EXPECT_THAT(child.receive(), HasSubstr("Cannot write"));
    EXPECT_EQ(readFile(path), before);
    expectUpgraded();
}

TEST_F(CatalogOpening, AnUnknownVersionIsRefusedAndLeftAlone)
{
    ASSERT_EQ(tryOpen(), "");
    // One version is newer than the current 1.1 and one older than 1.0; neither has upgrade steps.
    for (const SchemaVersion version : {SchemaVersion{2, 0}, SchemaVersion{0, 9}}) {
        setVersion(version.major, version.minor);
        const std::string before = readFile(path);
        Cache cache(folder.path());
        EXPECT_EQ(failureOf([&] { cache.open(); }), general(formatNoCatalogUpdateSteps(version.major, version.minor)));
        EXPECT_EQ(readFile(path), before);
        // The cache still exists here, so the refused open() itself must have let go of the lock.
        EXPECT_TRUE(lockWriteWithRetry(cache.lock));
    }
}

using CatalogOptions = CatalogTest;

TEST_F(CatalogOptions, InsertKeepsAValueAndSetReplacesIt)
{
    // Does not fit into 32 bits, so a value cut short on its way through the table would be
    // noticed.
    constexpr std::int64_t kLarge = std::int64_t{1} << 40;
    CatalogOptionsTable options(*cache.pool);
    EXPECT_EQ(options.getInt64("limit", nullptr), std::nullopt);
    options.insertInt64("limit", kLarge, nullptr);
    // The name is already there, so the zero is dropped and the first value stays.
    options.insertInt64("limit", 0, nullptr);
    EXPECT_EQ(options.getInt64("limit", nullptr), kLarge);
    options.setInt64("limit", kLarge + 1, nullptr);
    EXPECT_EQ(options.getInt64("limit", nullptr), kLarge + 1);
    // This fraction is exact in binary, so the result can be compared for equality.
    options.setDouble("date", 45000.25, nullptr);
    EXPECT_EQ(options.getDouble("date", nullptr), 45000.25);
}

} // namespace
} // namespace ortivel::test
