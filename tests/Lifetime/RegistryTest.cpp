/*
 * Checks the registry of stored history files, a database table with one row for each file, its
 * size and its last use. The tests drive the lifetime manager on a temporary cache folder, move
 * its clock by hand and read the tables back with SQL. Several slices can share a file, and the
 * row then carries the number of the file's first slice. Other tests cover the storage limit,
 * damaged tables and the step that precedes a deletion.
 */
#include "Common/Errors/FailsWith.h"
#include "Lifetime/Cache.h"
#include "Lifetime/PreDeleteSlicesOperation.h"

#include <gmock/gmock.h>

#include <limits>

namespace ortivel {
namespace {

using namespace std::chrono_literals;
using test::at;
using test::failsWith;

// The temporary folder is a base listed before the cache, so it exists when the cache opens its
// database there and outlives it.
class Registry : public testing::Test, test::TempFolder, protected test::Cache
{
protected:
    Registry() : Cache(TempFolder::path()) {}

    std::string sizes() const { return sql("SELECT file_size_bytes FROM quotes_storage_lifetime ORDER BY 1"); }

    /// Of each file, in seconds since the test began.
    std::string lastUses() const
    {
        // 45293 is the day number of 2024-01-02, where the test clock starts, and 86400 turns days
        // into seconds. Rounding removes the small error of storing times as fractions of a day.
        return sql("SELECT CAST(ROUND((last_access_time - 45293) * 86400) AS INT) FROM quotes_storage_lifetime "
                   "ORDER BY price_stream, year_slice_number");
    }
};

TEST_F(Registry, AFileHasOneRowThatKeepsItsLargestSize)
{
    // Slices 5 to 8 share a file, so 6 and 8 meet in row 5. The smaller 3000 does not replace
    // 5000, but the 8000 registered later for slice 7 does.
    manager.registerSlices({{slice("m1", {2020, 6}), 5000}, {slice("m1", {2020, 8}), 3000}}, nullptr);
    EXPECT_EQ(registered(), "m1/2020/5");
    EXPECT_EQ(sizes(), "5000");

    pass(10);
    manager.registerSlices(
        {{slice("m1", {2020, 7}), 8000}, {slice("m1", {2020, 53}), 1}, {slice("W1", kWholeHistory), 2}}, nullptr);
    EXPECT_EQ(registered(), "W1/0/1 m1/2020/5 m1/2020/53");
    EXPECT_EQ(sizes(), "1 2 8000");
    EXPECT_EQ(lastUses(), "10 10 10");
}

TEST_F(Registry, ABatchIsRegisteredWholeOrNotAtAll)
{
    // The first entry is valid in both batches, so a row for 2020 would show that a batch was
    // stored in part.
    EXPECT_THROW(manager.registerSlices({{year(2020), 1}, {year(2021), 0}}, nullptr), AssertException);
    EXPECT_THROW(manager.registerSlices({{year(2020), 1}, {slice("s10", {2020, 1}), 1}}, nullptr), AssertException);
    EXPECT_EQ(registered(), "");
}

TEST_F(Registry, ATouchReachesTheFileOfEachSliceAndCreatesNone)
{
    manager.registerSlices(
        {{slice("m1", {2020, 1}, "ask"), 1}, {slice("m1", {2020, 1}), 1}, {slice("m1", {2020, 5}), 1}}, nullptr);
    pass(10);
    // Slices 3 and 4 lie in the file that starts at 1, so the touch reaches that row in each price
    // stream. The H1 year has no row and must not gain one, which would show as a fourth value.
    manager.touchSlices({slice("m1", {2020, 3}), slice("m1", {2020, 4}), slice("m1", {2020, 4}, "ask"), year(2020)},
                        nullptr);
    EXPECT_EQ(lastUses(), "10 10 0");
}

TEST_F(Registry, TheDataSizeCountsFilesByTheirFirstSlice)
{
    constexpr int kLargest = std::numeric_limits<int>::max();
    manager.registerSlices({{slice("m1", {2024, 2}), 1},
                            {slice("m1", {2024, 5}), 20},
                            {slice("m1", {2024, 9}), 300},
                            {slice("m1", {2024, 5}, "ask"), 4000},
                            {year(2022), kLargest},
                            {year(2023), kLargest},
                            {year(2024), kLargest}},
                           nullptr);
    // A file counts whole if its first slice lies in the range, and not at all otherwise. From 8
    // January to 23 February the first slices 1 and 9 are outside, which leaves 20. Three times
    // the largest int needs a 64-bit sum. The years 6118 to 6120 lie 4096 after the stored ones,
    // so a year cut to 12 bits would match them.
    const struct
    {
        const char* timeframe;
        const char* from;
        const char* to;
        std::int64_t size;
    } cases[] = {
        {"m1", "2024-01-01", "2024-02-26", 321},
        {"m1", "2024-01-08", "2024-02-23", 20},
        {"m1", "2024-01-29", "2024-01-29", 20},
        {"m1", "2024-12-01", "2024-01-01", 0},
        {"H1", "2000-01-01", "4100-01-01", 3LL * kLargest},
        {"H1", "6118-01-01", "6120-01-01", 0},
    };
    for (const auto& c : cases) {
        const auto walk =
            sliceClasses.requireSliceClass(c.timeframe).createIterator("EUR/USD", "bid", at(c.from), at(c.to));
        EXPECT_EQ(manager.getDataSize(*walk, nullptr), c.size) << c.timeframe << " from " << c.from << " to " << c.to;
    }
}

TEST_F(Registry, TheLimitIsStoredAndItsStartCountsAsAUseOfEveryFile)
{
    EXPECT_EQ(manager.getStorageLimit(nullptr), 0);
    manager.registerSlice({year(2020), 1}, nullptr);
    pass(10);
    manager.setStorageLimit(5'000'000'000, nullptr);
    // A second cache object on the same folder reads the limit, so it must come from the database
    // and not from memory.
    EXPECT_EQ(Cache(folder).manager.getStorageLimit(nullptr), 5'000'000'000);
    pass(10);
    // A negative limit is stored as 0. Unlike setting a limit, this leaves the last uses alone:
    // they stay at 10 although the clock shows 20.
    manager.setStorageLimit(-5, nullptr);
    EXPECT_EQ(lastUses(), "10");
    EXPECT_EQ(manager.getStorageLimit(nullptr), 0);
    EXPECT_THAT(log.lines(), testing::IsSupersetOf({"10 LifetimeManager::setStorageLimit(limit=-5)",
                                                    "10 LifetimeManager::switchStorageHandlingMode(enable=true)"}));
}

TEST_F(Registry, ADamagedOrBusyDatabaseIsReported)
{
    {
        OperationTimeoutController impatient(0ms);
        // The open transaction holds the database while init tries to write, and the zero timeout
        // makes it give up at once. Both end with this block, so the later steps are not held up.
        const Transaction writer(pool->acquire(nullptr));
        EXPECT_THAT([&] { manager.init(&impatient); }, failsWith(formatSQLiteTooSlow(), ErrorCode::General));
    }

    // A missing option row is an error and is not read as a limit of 0.
    sql("DELETE FROM catalog_options WHERE option_name = 'storage_limit'");
    EXPECT_THAT([&] { manager.getStorageLimit(nullptr); },
                failsWith(formatLocalQuotesCatalogError("getting option value failed"), ErrorCode::General, 0));

    for (const std::string table : {"quotes_storage_lifetime", "quotes_active_operations"}) {
        sql("DROP TABLE " + table);
        sql("CREATE TABLE " + table + " (other)");
        EXPECT_THAT([&] { manager.init(nullptr); },
                    failsWith(formatStorageMetaDataChanged(folder + "catalog.sqlite"), ErrorCode::General));
        // Once the damaged table is gone, init creates it anew. The next round needs this, or it
        // would still fail on the first table.
        sql("DROP TABLE " + table);
        manager.init(nullptr);
    }
}

TEST_F(Registry, BeforeADeletionCatalogAndRegistryForgetTheFile)
{
    for (const int week : {4, 6, 7})
        store(slice("m1", {2020, week}), 10);
    PreDeleteSlicesOperation operation(catalog.getLocalQuotesCatalogModifier(), manager);
    operation.execute({}, nullptr);
    // Slices 6 and 7 share the file that starts at 5, so one row leaves the registry while two
    // slices lose their mark in the catalog. The empty call before it must change nothing.
    operation.execute({slice("m1", {2020, 6}), slice("m1", {2020, 7})}, nullptr);
    EXPECT_EQ(current(), "m1/2020/4");
    EXPECT_EQ(registered(), "m1/2020/1");
}

} // namespace
} // namespace ortivel
