/*
 * Exercises a catalog of slices kept in an SQL database: what the server listed, with its CRCs,
 * and what has been loaded locally. Tests publish server lists, record local CRCs through `local`,
 * and read the result back as short texts such as "m1 2020/3 stale". All of these work on the same
 * tables, so a few tests use raw SQL to age a row or make a write fail.
 */
#include "QuotesCatalog/CatalogTest.h"

#include "Platform/Toolkit/DateConvertTz.h"

namespace ortivel::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

SlicePtr slice(const char* timeframe, SlicePosition position, const char* priceStream = "Bid")
{
    return Slice::create(kSliceClasses.requireSliceClass(timeframe), "EUR/USD", priceStream, position);
}

SlicePtr week(int year, int number, const char* priceStream = "Bid")
{
    return slice("m1", {year, number}, priceStream);
}

class StoredSlices : public CatalogTest
{
protected:
    // The "Bid" given here does not override the items: a slice of "Ask" is listed under "Ask".
    void publish(const ServerCatalogItemList& items, double expiry = 0.0)
    {
        serverQuotes.storeServerCatalog(items, "Bid", expiry, nullptr);
    }

    std::string first(const char* period) { return describe(quotes.getFirstSlice("EUR/USD", "Bid", period, nullptr)); }

    std::string lastLoaded(const char* period)
    {
        return describe(quotes.getLastLoadedSlice("EUR/USD", "Bid", period, nullptr));
    }

    bool isFresh(const char* period, bool grace = false)
    {
        return serverQuotes.isCatalogUpdated("EUR/USD", "Bid", period, nullptr, grace);
    }

    ILocalQuotesCatalogModifier& local = cache.catalog.getLocalQuotesCatalogModifier();
};

TEST_F(StoredSlices, ASliceIsCurrentWhileItsCrcsAgree)
{
    // As a signed 32-bit number this is 3735928559 - 4294967296 = -559038737, the value the last
    // query reads back. The comparison with the server's CRC must survive that change of sign.
    constexpr std::uint32_t kTopBit = 0xDEADBEEF;
    // Week 2 has CRC 0, which must count as a real value: it ends up current, not unloaded.
    const ServerCatalogItemList items{{week(2020, 1), kTopBit}, {week(2020, 2), 0}, {week(2020, 3), 3}};
    publish(items);
    publish({{week(2020, 1, "Ask"), kTopBit}});
    EXPECT_EQ(lastLoaded("m5"), "none");

    local.setLocalCrcs(items, nullptr);
    // Week 9 was not listed, so its local CRC adds no row. The next list names only weeks 3 and 4,
    // yet weeks 1 and 2 stay, and week 3 keeps its old local CRC and turns stale.
    local.setLocalCrc(week(2020, 9), 9, nullptr);
    publish({{week(2020, 3), 4}, {week(2020, 4), 0}});
    EXPECT_THAT(cache.slices("Bid", "m1"),
                ElementsAre("m1 2020/4", "m1 2020/3 stale", "m1 2020/2 current", "m1 2020/1 current"));
    EXPECT_THAT(cache.slices("Ask", "m1"), ElementsAre("m1 2020/1"));
    // A stale slice still counts as loaded, and m5 is answered from m1 slices.
    EXPECT_EQ(lastLoaded("m5"), "m1 2020/3");

    local.resetLocalCrcs({week(2020, 3), week(2020, 2)}, nullptr);
    EXPECT_EQ(lastLoaded("m5"), "m1 2020/1");
    EXPECT_THAT(sql("SELECT local_crc FROM quotes_catalog WHERE local_crc NOT NULL"), ElementsAre("-559038737"));
}

TEST_F(StoredSlices, RangesIncludeBothEndsAndRunNewestFirst)
{
    // Week 60 lies between 2020/1 and 2021/1 by number but is no real week, so the range leaves it
    // out.
    publish({{week(2019, 52), 1}, {week(2021, 1), 1}, {week(2020, 53), 1}, {week(2020, 60), 1}, {week(2020, 1), 1}});
    EXPECT_THAT(cache.slices("Bid", "m1", {2020, 1}, {2021, 1}), ElementsAre("m1 2021/1", "m1 2020/53", "m1 2020/1"));
    EXPECT_THAT(cache.slices("Bid", "m1", {2021, 1}, {4096, 1}), ElementsAre("m1 2021/1"));
    EXPECT_THAT(cache.slices("Bid", "m1", {6115, 1}, {9999, 1}), IsEmpty());
    EXPECT_THAT(cache.slices("Bid", "m1", {2021, 1}, {2020, 1}), IsEmpty());

    int rows = 0;
    // Returning false stops the enumeration: the first row gives 1 < 2, the second 2 < 2, and no
    // third call follows.
    quotes.enumerateSlices(
        "EUR/USD", "Bid", "m1", {1, 1}, {3000, 1}, [&](const CatalogRow&) { return ++rows < 2; }, nullptr);
    EXPECT_EQ(rows, 2);
}

TEST_F(StoredSlices, TheFirstSliceIsOfAnyStreamAndTheLastOfItsOwn)
{
    // The oldest minute slice is an "Ask" one, so a "Bid" query for m30 finds 2018/2 and returns
    // it relabelled as "Bid". H4 and longer periods look at H1, even where D1 or W1 rows exist.
    publish({{week(2020, 5), 1},
             {week(2018, 2, "Ask"), 1},
             {week(2021, 1, "Ask"), 1},
             {slice("H1", {2016, 1}), 1},
             {slice("D1", kWholeHistory), 1},
             {slice("W1", {0, 0}), 1}});
    EXPECT_EQ(first("m30"), "m1 2018/2");
    for (const char* period : {"H4", "D1", "W1", "M1"})
        EXPECT_EQ(first(period), "H1 2016/1") << period;
    EXPECT_EQ(quotes.getFirstSlice("EUR/USD", "Bid", "m1", nullptr)->priceStream, "Bid");
    EXPECT_EQ(show(quotes.getOldestQuoteDate("EUR/USD", "Bid", "m1", nullptr)), "2018-01-06 17:00");
    EXPECT_EQ(quotes.getOldestQuoteDate("EUR/USD", "Bid", "t1", nullptr), 0.0);

    // The last slice keeps to its own stream: "Ask" has 2021/1, but "Bid" ends at 2020/5.
    for (const auto& [timeframe, last] : {std::pair{"m1", "m1 2020/5"}, {"D1", "D1 0/1"}, {"W1", "none"}})
        EXPECT_EQ(describe(quotes.getLastSlice("EUR/USD", "Bid", timeframe, nullptr)), last);
}

TEST_F(StoredSlices, QueriesThatHaveNoAnswerFail)
{
    EXPECT_EQ(failureOf([&] { first("m7"); }), "8/-1 " + formatInvalidTimeframe("m7"));
    EXPECT_EQ(failureOf([&] { isFresh("x"); }), "8/-1 " + formatInvalidTimeframe("x"));
    EXPECT_EQ(failureOf([&] { lastLoaded("t1"); }), "8/-1 " + formatOnlyBasicTimeframes("t1"));
    // The message names H1, the timeframe searched on behalf of D1.
    EXPECT_EQ(failureOf([&] { first("D1"); }), general(formatNoSlicesInCatalog("EUR/USD", "H1")));
    EXPECT_THROW(quotes.getLastSlice("EUR/USD", "Bid", "m5", nullptr), AssertException);
}

TEST_F(StoredSlices, ARowThatIsNoSliceFailsOneQueryAndIsGone)
{
    // Both streams hold the bad week. One failed query must remove both rows, or the second query
    // would meet the other one.
    publish({{week(2019, 60), 1}, {week(2019, 60, "Ask"), 1}, {week(2020, 1), 1}});
    EXPECT_EQ(failureOf([&] { first("m1"); }), "8/-1 " + formatInvalidSlice(2019, 60));
    EXPECT_EQ(first("m1"), "m1 2020/1");
}

TEST_F(StoredSlices, ACatalogIsStoredWholeOrNotAtAll)
{
    // SQLite raises an integer overflow for abs() of the smallest 64-bit integer, so storing the
    // update time fails and the slices must be rolled back with it.
    sql("CREATE TRIGGER broken BEFORE INSERT ON quotes_catalog_updates BEGIN SELECT abs(-9223372036854775808); END");
    EXPECT_THROW(publish({{week(2020, 1), 1}}), OrtivelException);
    EXPECT_THAT(cache.slices("Bid", "m1"), IsEmpty());
}

TEST_F(StoredSlices, OnlyTheTimeframesThatWereListedBecomeFresh)
{
    publish({});
    EXPECT_FALSE(isFresh("m5"));
    EXPECT_TRUE(isFresh("t1"));
    EXPECT_FALSE(serverInstruments.isInstrumentCatalogUpdated(nullptr, true));

    publish({{week(2020, 1), 1}});
    EXPECT_TRUE(isFresh("m5"));
    EXPECT_FALSE(isFresh("W1"));
    // An H1 update time makes W1 fresh without any slice, just as the m1 list did for m5.
    serverQuotes.storeUpdateTime("EUR/USD", "Bid", "H1", 0.0, nullptr);
    EXPECT_TRUE(isFresh("W1"));
}

TEST_F(StoredSlices, BothCatalogsAreFreshForADayOrUntilTheyExpireInNewYork)
{
    // Expiry is compared in New York time. Two hours ahead there is still behind UTC, so a
    // comparison with UTC would fail the third case.
    const double newYork = zqtool3::date::DateConvertTz(getSystemTime(), zqtool3::date::Utc, zqtool3::date::NewYork);
    const struct
    {
        // An expiry of 0.0 sets no limit, but age does: 25 hours is too old even with expiry a day
        // ahead. After expiry only the grace flag helps, and only briefly: 2 minutes after the
        // update it does, 10 minutes after it does not.
        double age, expiry;
        bool fresh, freshWithGrace;
    } cases[] = {
        {23 * kHour, 0.0, true, true},
        {25 * kHour, newYork + 1, false, false},
        {kHour, newYork + 2 * kHour, true, true},
        {2 * kMinute, newYork - 2 * kHour, false, true},
        {10 * kMinute, newYork - 2 * kHour, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        publish({{week(2020, 1), 1}}, c.expiry);
        cache.storeInstruments("", c.expiry);
        const std::string age = std::to_string(c.age);
        // Publishing again in each round renews the update time, so the ages do not add up.
        sql("UPDATE quotes_catalog_updates SET update_time=update_time-" + age);
        sql("UPDATE catalog_options SET option_value=option_value-" + age + " WHERE option_name LIKE '%update_date'");

        EXPECT_EQ(isFresh("m1", false), c.fresh);
        EXPECT_EQ(isFresh("m1", true), c.freshWithGrace);
        EXPECT_EQ(serverInstruments.isInstrumentCatalogUpdated(nullptr, false), c.fresh);
        EXPECT_EQ(serverInstruments.isInstrumentCatalogUpdated(nullptr, true), c.freshWithGrace);
    }
}

TEST_F(StoredSlices, SecondLevelFilesAreOutdatedUntilTheirSlicesAreStored)
{
    const CatalogXmlL2 a{"a.xml", 0x80000001};
    const CatalogXmlL2 b{"b.xml", 2};
    const auto outdated = [&] { return serverQuotes.getOutdatedL2Files("EUR/USD", "Bid", "s10", nullptr); };
    serverQuotes.storeL2Catalog({a, b}, "EUR/USD", "Bid", "s10", nullptr);
    serverQuotes.storeL2FileSlices({{slice("s10", {2020, 300}), 1}}, a, nullptr);
    EXPECT_THAT(outdated(), ElementsAre(b));
    EXPECT_THAT(cache.slices("Bid", "s10"), ElementsAre("s10 2020/300"));

    EXPECT_THROW(serverQuotes.storeL2FileSlices({{slice("s10", {2020, 1}), 1}, {week(2020, 1), 1}}, b, nullptr),
                 AssertException);
    // Listing the files anew drops b and makes a outdated again, although its slices were stored
    // before.
    serverQuotes.storeL2Catalog({a}, "EUR/USD", "Bid", "s10", nullptr);
    EXPECT_THAT(outdated(), ElementsAre(a));
}

} // namespace
} // namespace ortivel::test
