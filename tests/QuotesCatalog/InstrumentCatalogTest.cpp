/*
 * Checks what the instrument catalog returns after a store: listings by stream, the data of single
 * instruments, and the answers for things that are not there. The StoredInstruments fixture writes
 * two instruments with three streams, whose differing precisions reveal which stream an answer
 * came from. Two further concerns are that a listing is not disturbed by a writer and that
 * LatestQuoteDateModifier adjusts the dates of long timeframes.
 */
#include "QuotesCatalog/CatalogTest.h"

#include "QuotesCatalog/Instruments/BaseTimeframes.h"
#include "QuotesCatalog/Instruments/LatestQuoteDateModifier.h"

namespace ortivel::test {
namespace {

using testing::ElementsAre;

Texts namesOf(const Ref<IBaseTimeframes>& timeframes)
{
    Texts names;
    // A null name marks the end, so no count is needed.
    for (int i = 0; const char* name = timeframes->getAt(i); ++i)
        names.emplace_back(name);
    return names;
}

class StoredInstruments : public CatalogTest
{
protected:
    StoredInstruments()
    {
        // EUR/USD has its Bid first, but Ask claims to be the default, so 5 or 4 tells the two
        // apart. XAU/USD comes first here and last in the sorted listings.
        cache.storeInstruments(symbol("XAU/USD", "Bid", {{"precision", "2"}}) + symbol("EUR/USD", "Bid") +
                               symbol("EUR/USD", "Ask", {{"default", "true"}, {"precision", "4"}}));
    }

    /// "name precision" for each.
    Texts list(const std::string& priceStream, const ITimeframesModifier* modifier = nullptr)
    {
        const Ref<IInstruments> found = instruments.getInstruments(priceStream, modifier, nullptr);
        Texts names;
        // Each instrument comes with a reference that adopt takes over and releases at the end of
        // the turn. The null past the last index ends the loop.
        for (int i = 0; const Ref<IInstrument> each = adopt(found->getAt(i)); ++i)
            names.push_back(each->getName() + (' ' + std::to_string(each->getPrecision())));
        return names;
    }
};

TEST_F(StoredInstruments, AreListedByStreamOrEachInItsDefault)
{
    EXPECT_THAT(list(""), ElementsAre("EUR/USD 4", "XAU/USD 2"));
    EXPECT_THAT(list("Bid"), ElementsAre("EUR/USD 5", "XAU/USD 2"));
    EXPECT_THAT(list("Ask"), ElementsAre("EUR/USD 4"));
    EXPECT_THAT(instruments.getPriceStreams("EUR/USD", nullptr), testing::UnorderedElementsAre("Bid", "Ask"));
}

TEST_F(StoredInstruments, AnInstrumentCarriesItsDataAndOutlivesItsList)
{
    Ref<IInstruments> all = instruments.getInstruments("Bid", nullptr, nullptr);
    EXPECT_EQ(all->findByName("eur/usd"), nullptr);
    EXPECT_EQ(all->findByName(nullptr), nullptr);
    EXPECT_EQ(all->getAt(-1), nullptr);
    const Ref<IInstrument> euro = adopt(all->findByName("EUR/USD"));
    // Releasing the list first shows that the instrument does not depend on it for the data read
    // below.
    all.reset();

    EXPECT_STREQ(euro->getContractCurrency(), "EUR");
    EXPECT_EQ(euro->getPointSize(), 0.0001);
    EXPECT_EQ(euro->getInstrumentType(), 1);
    EXPECT_EQ(euro->getBaseUnitSize(), 1000);
    EXPECT_EQ(euro->getContractMultiplier(), 10);
    EXPECT_EQ(show(euro->getOldestQuoteDate("m1")), "2015-01-04 17:00");
    EXPECT_EQ(show(euro->getLatestQuoteDate("H1")), "2020-02-28 16:59");
    // An unknown or null timeframe gives 0.0 here, whereas the catalog's own date queries throw.
    EXPECT_EQ(euro->getOldestQuoteDate("W1"), 0.0);
    EXPECT_EQ(euro->getLatestQuoteDate(nullptr), 0.0);
    // Stored timeframes come sorted, capitals first; the built-in list has its own order.
    EXPECT_THAT(namesOf(adopt(euro->getBaseTimeframes())), ElementsAre("H1", "m1"));
    EXPECT_THAT(namesOf(createBaseTimeframes()), ElementsAre("m1", "H1"));
}

TEST_F(StoredInstruments, QueriesTellWhatIsThereFromWhatIsNot)
{
    EXPECT_EQ(resolvePriceStream(instruments, "EUR/USD", "", nullptr), "Ask");
    EXPECT_EQ(resolvePriceStream(instruments, "EUR/USD", "Bid", nullptr), "Bid");
    EXPECT_EQ(show(instruments.getOldestQuoteDate("EUR/USD", "Bid", "H1", nullptr)), "2015-01-04 17:00");
    EXPECT_EQ(show(instruments.getLatestQuoteDate("EUR/USD", "Bid", "m1", nullptr)), "2020-02-28 16:59");
    EXPECT_EQ(instruments.getTimeframes("EUR/USD", "Bid", nullptr)->size(), 2);

    // Absence is reported in two ways: resolving a stream and asking for a date throw, while the
    // timeframes come back as null and the precision as -1.
    EXPECT_EQ(failureOf([&] { resolvePriceStream(instruments, "XAU/USD", "Ask", nullptr); }),
              general(formatPriceStreamNotFound("XAU/USD", "Ask")));
    EXPECT_EQ(failureOf([&] { resolvePriceStream(instruments, "?", "", nullptr); }),
              general(formatDefaultPriceStreamNotFound("?")));
    EXPECT_EQ(failureOf([&] { instruments.getOldestQuoteDate("EUR/USD", "Bid", "m5", nullptr); }),
              general(formatNoOldestQuoteDate()));
    EXPECT_EQ(failureOf([&] { instruments.getLatestQuoteDate("?", "Bid", "m1", nullptr); }),
              general(formatNoLatestQuoteDate()));
    EXPECT_EQ(instruments.getTimeframes("XAU/USD", "Ask", nullptr), nullptr);
    EXPECT_EQ(instruments.getPrecision("XAU/USD", "Ask", nullptr), -1);
}

TEST_F(StoredInstruments, ANewCatalogReplacesTheOldUnlessItIsEmpty)
{
    cache.storeInstruments(symbol("USD/JPY", "Bid", {{"precision", "3"}}));
    // An empty catalog parses without an error but does not wipe what is stored. The two remaining
    // rows are m1 and H1 of USD/JPY, so the timeframes of the replaced instruments went with them.
    cache.storeInstruments("");
    EXPECT_THAT(list(""), ElementsAre("USD/JPY 3"));
    EXPECT_THAT(sql("SELECT COUNT(*) FROM instrument_timeframes_catalog"), ElementsAre("2"));
}

TEST_F(StoredInstruments, NoRewriteGetsInBetweenTheRowsOfOneListing)
{
    struct Intruder : ITimeframesModifier
    {
        TimeframesPtr modify(std::vector<TimeframeEntry> entries) const override
        {
            // The listing calls this while it is still reading. With no patience the store has to
            // give up at once; waiting would block, as the reader that stands in its way is the
            // caller of this very method.
            OperationTimeoutController noPatience(std::chrono::milliseconds(0));
            const PriceStreams other = parseInstruments(symbols(symbol("USD/JPY", "Bid")));
            EXPECT_THROW(writer->storeInstrumentCatalog(other, 0.0, &noPatience), OrtivelException);
            EXPECT_EQ(entries.size(), 2);
            return LatestQuoteDateModifier({}).modify(std::move(entries));
        }
        IServerInstrumentCatalogModifier* writer = nullptr;
    } intruder;
    intruder.writer = &serverInstruments;
    EXPECT_THAT(list("", &intruder), ElementsAre("EUR/USD 4", "XAU/USD 2"));
}

TEST(LatestQuoteDateModifier, LongPeriodsEndWithTheLastHourAndBeginWithATradingDay)
{
    // With -7 hours a trading day begins at 17:00 of the day before. 14:00 on March 5 lies in the
    // day that began at 17:00 on March 4, so the start moves back to there. The end at 10:30 is
    // rounded up to 11:00 and replaces the earlier or zero ends of the long periods.
    const double start = at("2020-03-05 14:00");
    const double end = at("2023-03-14 10:30");
    const TimeframeEntry days{"D1", start, at("2023-03-01")};
    const LatestQuoteDateModifier modifier({.dayHours = -7});

    const TimeframesPtr modified =
        modifier.modify({{"m1", start, end}, {"H1", start, end}, days, {"W1", start, 0}, {"M1", start, 0}});
    for (const char* name : {"D1", "W1", "M1"}) {
        EXPECT_EQ(show(modified->getStartDate(name)), "2020-03-04 17:00") << name;
        EXPECT_EQ(show(modified->getEndDate(name)), "2023-03-14 11:00") << name;
    }
    for (const char* name : {"m1", "H1"})
        EXPECT_EQ(std::pair(modified->getStartDate(name), modified->getEndDate(name)), std::pair(start, end)) << name;

    // Without an m1 or H1 entry there is nothing to derive the dates from, and D1 keeps its own.
    const TimeframesPtr withoutHours = modifier.modify({days});
    EXPECT_EQ(withoutHours->getStartDate("D1"), days.startDate);
    EXPECT_EQ(withoutHours->getEndDate("D1"), days.endDate);
}

} // namespace
} // namespace ortivel::test
