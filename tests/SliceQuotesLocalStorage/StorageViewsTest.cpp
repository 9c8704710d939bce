/*
 * Tests what can be asked of the cache without changing it: which file holds a slice, which bars a
 * reader gets, and which slices are available and how large their files are. Bars are written
 * through the fixture's storage and read back through a facade, so both must agree on the files. A
 * collecting receiver stands at the end of the reading path and can stop it early.
 */
#include "SliceQuotesLocalStorage/StorageTest.h"

namespace ortivel::test {
namespace {

using testing::ElementsAre;

struct Collector final : ILocalBarQuotesReceiver
{
    bool onBar(const Bar& bar) override
    {
        bars.push_back(bar);
        // The size is at least 1 here, so with wanted left at 0 the receiver never stops. With 2,
        // the second bar is kept and then answers false.
        return bars.size() != wanted;
    }

    std::vector<Bar> bars;
    std::size_t wanted = 0;
};

using FileLocation = StorageTest;
using ReadView = StorageTest;
using SliceView = StorageTest;

TEST_F(FileLocation, EachSliceHasItsFile)
{
    // Minute weeks share a file in fours: weeks 5 and 6 both belong to 5-8, whose first slice is
    // week 5. Week 53 starts a group of its own, so its file holds one slice. The other timeframes
    // have one slice for each file.
    const struct
    {
        SlicePtr slice;
        const char* file;
        int first;
        std::size_t count;
    } cases[] = {
        {week(4), "m1/2021_1-4.hst", 1, 4},
        {week(5), "m1/2021_5-8.hst", 5, 4},
        {week(6), "m1/2021_5-8.hst", 5, 4},
        {slice("m1", {2020, 52}), "m1/2020_49-52.hst", 49, 4},
        {slice("m1", {2020, 53}), "m1/2020_53-53.hst", 53, 1},
        {slice("H1", {2019, 1}), "H1/2019.hst", 1, 1},
        {slice("D1"), "D1.hst", 1, 1},
        {slice("W1"), "W1.hst", 1, 1},
        {slice("M1"), "M1.hst", 1, 1},
    };
    const FileLocationStrategies strategies;
    for (const auto& c : cases) {
        const ISliceFileLocationStrategy& strategy = strategies.get(c.slice->timeframe);
        const SlicePosition first{c.slice->year, c.first};
        EXPECT_EQ(strategy.getFilename(c.slice), std::string("EURUSD_Bid/") + c.file);
        EXPECT_EQ(strategy.getFirstFileSlice(c.slice)->position(), first) << c.file;
        // Must hold before front() is used on the next line, hence the assertion that ends the
        // test.
        ASSERT_EQ(strategy.getFileSlices(c.slice).size(), c.count) << c.file;
        EXPECT_EQ(strategy.getFileSlices(c.slice).front()->position(), first) << c.file;
    }
    // s10 has a slice class but no place in this cache. A strategy also rejects a slice of another
    // timeframe instead of making up a name for it.
    EXPECT_EQ(strategies.find("s10"), nullptr);
    EXPECT_THROW(strategies.get("m1").getFilename(slice("H1", {2019, 1})), AssertException);
}

TEST_F(FileLocation, NoNameLeadsOutOfTheCache)
{
    // The folder is the instrument, an underscore and the stream, with both kinds of slash dropped
    // and dots kept. "/tmp/" and "/../.." thus give "tmp_....", which is one plain folder name and
    // not a way up.
    store(slice("D1", kWholeHistory, "", ".."), makeBars(1));
    store(slice("D1", kWholeHistory, "/../..", "/tmp/"), makeBars(1));
    store(slice("D1", kWholeHistory, "..", "..\\../"), makeBars(1));
    EXPECT_THAT(files(), testing::UnorderedElementsAre(".._/D1.hst", "tmp_..../D1.hst", "...._../D1.hst"));
}

TEST_F(ReadView, DeliversNewestFirstUnderTheModeAndTheOffsets)
{
    // For D1, W1 and M1 the expected hours are 7 plus the first offset, and the second offset adds
    // days to W1 only. So {-9, 1} moves M1 by -2 hours, {0, 1} moves W1 by 7 hours and a day, and
    // m1 and H1 stay as stored.
    const struct
    {
        SlicePtr slice;
        TradingOffsets offsets;
        double hours, days;
    } cases[] = {
        {week(1), {0, 1}, 0, 0},     {slice("H1", {2021, 1}), {0, 1}, 0, 0}, {slice("D1"), {0, 1}, 7, 0},
        {slice("W1"), {0, 1}, 7, 1}, {slice("M1"), {-9, 1}, -2, 0},          {slice("W1"), {-7, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slice->timeframe);
        // The older bar holds 0 to 16 and the newer one 17 to 33, so each expected number names
        // the stored field it must come from.
        store(c.slice, makeBars(2, 0));
        const auto facade = makeFacade(c.offsets);
        IQuotesLocalStorage& view = facade->getQuotesLocalStorage();
        const double older = 0 + c.hours / 24 + c.days;
        const double newer = 17 + c.hours / 24 + c.days;

        Collector prevClose;
        EXPECT_TRUE(view.getQuotes(c.slice, prevClose, OpenPricePrevClose));
        EXPECT_THAT(prevClose.bars, ElementsAre(Bar{newer, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
                                                Bar{older, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        Collector firstTick;
        EXPECT_TRUE(view.getQuotes(c.slice, firstTick, OpenPriceFirstTick));
        // This mode takes six values from the fields 11 to 16 in place of 1 to 3 and 6 to 8; 4, 5,
        // 9 and 10 serve both modes. The newer bar shows the same numbers plus 17.
        EXPECT_THAT(firstTick.bars, ElementsAre(Bar{newer, 28, 29, 30, 21, 22, 31, 32, 33, 26, 27},
                                                Bar{older, 11, 12, 13, 4, 5, 14, 15, 16, 9, 10}));
        EXPECT_EQ(view.getLastQuoteDate(c.slice), newer);
    }
}

TEST_F(ReadView, StopsWhenAskedAndFindsNothingInAMissingSlice)
{
    const auto facade = makeFacade();
    IQuotesLocalStorage& view = facade->getQuotesLocalStorage();
    Collector receiver;
    receiver.wanted = 2;

    // True means that the receiver did not stop the reading, so a missing slice gives true with no
    // bars. The receiver has still counted nothing when the five bars come.
    EXPECT_TRUE(view.getQuotes(week(1), receiver, OpenPricePrevClose));
    EXPECT_EQ(view.getLastQuoteDate(week(1)), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "EURUSD_Bid"));

    store(week(1), makeBars(5));
    EXPECT_FALSE(view.getQuotes(week(1), receiver, OpenPricePrevClose));
    EXPECT_EQ(receiver.bars.size(), 2U);
}

TEST_F(SliceView, ACheckerReadsEachFileOnce)
{
    store(week(1), makeBars(1));
    store(week(2), makeBars(1));
    // Week 2 loses its bar again, while week 1 in the same file keeps its own.
    store(week(2), {});
    // The facade is a temporary that is gone after this statement, so the checker has to work
    // without it.
    const auto checker = makeFacade()->getQuotesLocalStorageSlicesAccessor().createSlicesAvailabilityChecker();
    EXPECT_TRUE(checker->isSliceAvailable(week(1)));
    EXPECT_FALSE(checker->isSliceAvailable(week(2)));

    // Week 3 lies in the file 1-4, which was read for week 1, so its new bar is not seen yet.
    store(week(3), makeBars(1));
    EXPECT_FALSE(checker->isSliceAvailable(week(3))) << "answered from the snapshot";
    EXPECT_FALSE(checker->isSliceAvailable(week(5)));
    store(week(6), makeBars(1));
    EXPECT_FALSE(checker->isSliceAvailable(week(6))) << "a missing file has a snapshot too";

    // The question about week 5 replaced the snapshot of file 1-4, so that file is read anew and
    // week 3 appears. The checker remembers one file at a time, and walking the slices in order
    // keeps the reads few.
    EXPECT_TRUE(checker->isSliceAvailable(week(3)));
    EXPECT_FALSE(checker->isSliceAvailable(slice("m1", {2021, 1}, "Bid", "XAU/USD")));
    EXPECT_TRUE(checker->isSliceAvailable(week(1)));
    EXPECT_FALSE(checker->isSliceAvailable(slice("H1", {2021, 1})));
}

TEST_F(SliceView, DataSizeCountsOnlyFilesThatTheWalkCoversWhole)
{
    const int first = store(week(1), makeBars(1));
    const int second = store(week(8), makeBars(10));
    const struct
    {
        // Week 1 lies in file 1-4 and week 8 in file 5-8. A walk from 3 to 8 covers the first file
        // in part and counts the second only; 2 to 7 covers neither whole. Files that do not exist
        // add nothing, and 8 to 1 is an empty walk.
        int from, to, size;
    } cases[] = {{1, 8, first + second}, {1, 52, first + second}, {3, 8, second}, {1, 7, first}, {2, 7, 0}, {8, 1, 0}};

    const auto facade = makeFacade();
    for (const auto& c : cases) {
        const SlicesIteratorPtr weeks = week(1)->sliceClass.createBackIterator(*week(c.from), *week(c.to));
        EXPECT_EQ(facade->getQuotesLocalStorageSlicesAccessor().getDataSize(*weeks, "m1"), c.size)
            << c.from << " to " << c.to;
    }
}

} // namespace
} // namespace ortivel::test
