/*
 * Tests the calendar behind the slices: which timeframes have a class, which slice a date falls
 * into, what dates and archive path a slice has, and how iterators walk from one slice to the
 * next. The tests share one provider and reach its classes by name. Slices are written as
 * "year/number" and a whole walk as one string, so the expected results can be read in the tables.
 */
#include "Slices/SliceClassesProvider.h"

#include "support/Dates.h"

#include <gtest/gtest.h>

#include <limits>

namespace ortivel::test {
namespace {

const SliceClassesProvider provider;

const ISliceClass& classOf(const char* name)
{
    return provider.requireSliceClass(name);
}

SlicePtr sliceOf(const char* timeframe, SlicePosition position, const char* instrument = "EUR/USD")
{
    return Slice::create(classOf(timeframe), instrument, "Bid", position);
}

std::string name(const SlicePtr& slice)
{
    // A slice that covers the whole history has year 0 and number 1, and so reads "0/1".
    return std::to_string(slice->year) + '/' + std::to_string(slice->sliceNumber);
}

std::string walk(const SlicesIteratorPtr& slices)
{
    std::string names;
    // Uses the iterator up, so each walk needs a new one. Afterwards next() must give null instead
    // of failing, and an empty walk gives an empty string.
    while (slices->hasNext())
        names += (names.empty() ? "" : " ") + name(slices->next());
    EXPECT_FALSE(slices->next());
    return names;
}

TEST(Slice, EqualityIgnoresOnlyThePriceStream)
{
    const SlicePtr slice = sliceOf("m1", {2021, 1});
    EXPECT_TRUE(*slice == *Slice::create(classOf("m1"), "EUR/USD", "Ask", {2021, 1}));
    // Each of these differs from the first slice in one respect. An instrument written without the
    // slash counts as another instrument.
    for (const SlicePtr& other : {sliceOf("H1", {2021, 1}), sliceOf("m1", {2020, 1}), sliceOf("m1", {2021, 2}),
                                  sliceOf("m1", {2021, 1}, "EURUSD")})
        EXPECT_FALSE(*slice == *other);
}

TEST(SliceClasses, NamesAreExact)
{
    // The lookup respects case and knows base timeframes only: "h1" and "m5" give null here, while
    // requireSliceClass() is for names that must exist.
    for (const char* known : {"m1", "H1", "s10", "D1", "W1", "M1"})
        EXPECT_STREQ(classOf(known).getName(), known);
    for (const char* unknown : {"h1", "m5", "m10", "t1", ""})
        EXPECT_EQ(provider.getSliceClass(unknown), nullptr) << unknown;
}

TEST(SliceClasses, ADateHasItsSliceAndItsArchive)
{
    // A minute week turns on Saturday at 17:00, so one second earlier is still 2020/53. A day of
    // s10 also turns at 17:00, and day 1 of 2021 starts on 30 December 2020; 10 January at 18:00
    // is eleven turns later, which gives 12. H1 goes by the plain calendar year. D1, W1 and M1
    // have a single slice, whatever the date.
    const struct
    {
        const char *timeframe, *date, *slice, *archive;
    } cases[] = {
        {"m1", "2021-01-02 16:59:59", "2020/53", "EURUSD_Bid/2020/53.7z"},
        {"m1", "2021-01-02 17:00", "2021/1", "EURUSD_Bid/2021/1.7z"},
        {"m1", "2019-12-28 17:00", "2020/1", "EURUSD_Bid/2020/1.7z"},
        {"H1", "2020-12-31 23:59:59", "2020/1", "EURUSD_Bid/2020.7z"},
        {"s10", "2021-01-10 18:00", "2021/12", "EURUSD_Bid/2021/s10/12.7z"},
        {"s10", "2020-12-30 16:59", "2020/366", "EURUSD_Bid/2020/s10/366.7z"},
        {"D1", "2021-01-10", "0/1", "EURUSD_Bid/daily.7z"},
        {"W1", "2021-01-10", "0/1", "EURUSD_Bid/weekly.7z"},
        {"M1", "", "0/1", "EURUSD_Bid/monthly.7z"},
    };
    for (const auto& c : cases) {
        const SlicePtr slice = classOf(c.timeframe).createSlice("EUR/USD", "Bid", at(c.date));
        EXPECT_EQ(name(slice), c.slice) << c.timeframe << " at " << c.date;
        EXPECT_EQ(classOf(c.timeframe).getRemotePath(*slice), c.archive);
    }
}

TEST(SliceClasses, SlicesTileTheCalendarWithoutGapOrOverlap)
{
    for (const char* timeframe : {"m1", "H1", "s10"}) {
        const ISliceClass& sliceClass = classOf(timeframe);
        // The range takes in 2000, a leap year, and 2100, which is none.
        const SlicesIteratorPtr slices = sliceClass.createIterator("I", "Bid", at("1990-01-01"), at("2110-01-01"));
        // The first slice only supplies the end that the second one has to start from, so the loop
        // begins with the second.
        double end = sliceClass.getSliceDates(*slices->next()).value().to;
        while (const SlicePtr slice = slices->next()) {
            const SliceDates dates = sliceClass.getSliceDates(*slice).value();
            // Dates are doubles, so the two are compared in whole milliseconds, where rounding in
            // the last digits does not matter.
            ASSERT_EQ(toMilliseconds(dates.from), toMilliseconds(end)) << timeframe << ' ' << name(slice);
            ASSERT_EQ(name(sliceClass.createSlice("I", "Bid", dates.from)), name(slice));
            // The end belongs to the next slice, so one second before it is used to test that the
            // slice's last part leads back to it.
            ASSERT_EQ(name(sliceClass.createSlice("I", "Bid", dates.to - kOneSecond)), name(slice));
            end = dates.to;
        }
        // Shows that the walk really reached the end of the range; a walk that broke off early
        // would pass the checks above.
        EXPECT_GT(end, at("2110-01-01"));
    }
}

TEST(SliceClasses, OnlySlicesThatCanExistAreValid)
{
    // Being valid and having dates are separate answers: H1 with number 7 is no real slice, yet
    // its year alone is enough for dates. Week 53 and day 366 depend on the year. The largest int
    // has no next year that fits an int, so finding the end of that year must not overflow.
    const struct
    {
        const char* timeframe;
        SlicePosition position;
        bool isValid, hasDates;
    } cases[] = {
        {"m1", {2020, 53}, true, true},
        {"m1", {2021, 53}, false, false},
        {"m1", {2021, 0}, false, false},
        {"m1", {0, 1}, false, false},
        {"H1", {2020, 7}, false, true},
        {"H1", {0, 1}, false, false},
        {"s10", {2000, 366}, true, true},
        {"s10", {2100, 366}, false, false},
        {"D1", {0, 1}, true, true},
        {"W1", {2020, 1}, false, false},
        {"H1", {std::numeric_limits<int>::max(), 1}, true, true},
    };
    for (const auto& c : cases) {
        const SlicePtr slice = sliceOf(c.timeframe, c.position);
        EXPECT_EQ(slice->sliceClass.isValidSlice(c.position), c.isValid) << c.timeframe << ' ' << name(slice);
        EXPECT_EQ(slice->sliceClass.getSliceDates(*slice).has_value(), c.hasDates) << c.timeframe << ' ' << name(slice);
    }
}

TEST(SliceClasses, ADateOutsideTheCalendarCountsAsTheNearest)
{
    for (const char* timeframe : {"m1", "H1", "s10"}) {
        const ISliceClass& sliceClass = classOf(timeframe);
        EXPECT_EQ(sliceClass.createSlice("I", "Bid", std::numeric_limits<double>::infinity())->year, 9999);
        EXPECT_LE(sliceClass.createSlice("I", "Bid", -1e300)->year, 100);
        // NaN compares false with everything, so limits checked by comparison do not catch it on
        // their own; it needs a definite answer as well, and gets the same year from all three
        // classes.
        EXPECT_EQ(sliceClass.createSlice("I", "Bid", std::numeric_limits<double>::quiet_NaN())->year, 1899);
    }
}

TEST(SliceIterators, WalkBothWaysAcrossTheTurnOfTheYear)
{
    // What counts is the order of the slices, not of the dates: 6 January to 5 January lies within
    // one week and gives that week, while 12 January to 5 January spans two and gives nothing. W1
    // has one slice, so even reversed dates give it.
    const struct
    {
        const char *timeframe, *from, *to, *forward, *backward;
    } cases[] = {
        {"m1", "2020-12-21", "2021-01-12", "2020/52 2020/53 2021/1 2021/2", "2021/2 2021/1 2020/53 2020/52"},
        {"m1", "2021-01-06", "2021-01-05", "2021/1", "2021/1"},
        {"m1", "2021-01-12", "2021-01-05", "", ""},
        {"H1", "2019-06-01", "2021-02-01", "2019/1 2020/1 2021/1", "2021/1 2020/1 2019/1"},
        {"H1", "2021-02-01", "2019-06-01", "", ""},
        {"s10", "2020-12-29", "2020-12-31", "2020/365 2020/366 2021/1", "2021/1 2020/366 2020/365"},
        {"W1", "2021-02-01", "2019-06-01", "0/1", "0/1"},
    };
    for (const auto& c : cases) {
        const ISliceClass& sliceClass = classOf(c.timeframe);
        EXPECT_EQ(walk(sliceClass.createIterator("I", "Bid", at(c.from), at(c.to))), c.forward);
        EXPECT_EQ(walk(sliceClass.createReverseIterator("I", "Bid", at(c.from), at(c.to))), c.backward);
        // The ends are taken from different price streams on purpose: the stream does not make
        // them slices of different kinds, and the walk must equal the reverse one.
        EXPECT_EQ(walk(sliceClass.createBackIterator(*sliceClass.createSlice("I", "Bid", at(c.from)),
                                                     *sliceClass.createSlice("I", "Ask", at(c.to)))),
                  c.backward);
    }
}

TEST(SliceIterators, ABackWalkNeedsTwoRealSlicesOfOneKind)
{
    const ISliceClass& minutes = classOf("m1");
    const SlicePtr week = sliceOf("m1", {2022, 1});
    // A week 53 that the year does not have gives an empty walk at either end. Slices of another
    // timeframe or instrument are a caller's mistake and throw instead.
    EXPECT_EQ(walk(minutes.createBackIterator(*sliceOf("m1", {2021, 53}), *week)), "");
    EXPECT_EQ(walk(minutes.createBackIterator(*week, *sliceOf("m1", {2022, 53}))), "");
    EXPECT_THROW(minutes.createBackIterator(*sliceOf("H1", {2021, 1}), *week), AssertException);
    EXPECT_THROW(minutes.createBackIterator(*week, *sliceOf("H1", {2023, 1})), AssertException);
    EXPECT_THROW(minutes.createBackIterator(*week, *sliceOf("m1", {2022, 2}, "XAU/USD")), AssertException);
}

} // namespace
} // namespace ortivel::test
