/*
 * Checks when a range needs the stored daily, weekly or monthly candles, and from which date hour
 * bars can replace them. Listing plays the catalog and passes itself to hasLongPeriodQuotes, so
 * the answers rest on the timeframe entries that a test gives it.
 */
#include "BarBuilding/LongPeriodQuotes.h"

#include "QuotesCatalog/Instruments/Timeframes.h"
#include "support/Dates.h"

#include <gtest/gtest.h>

namespace ortivel::test {
namespace {

/// A catalog that knows nothing but one instrument's timeframes.
class Listing final : public IInstrumentCatalog
{
public:
    explicit Listing(std::vector<TimeframeEntry> entries) : timeframes_(std::make_shared<Timeframes>(entries)) {}

    bool overlaps(const char* period, const char* start, const char* end, double* switchDate = nullptr,
                  TradingOffsets offsets = {})
    {
        return hasLongPeriodQuotes({"EUR/USD", "Bid", period, at(start), at(end)}, requirePeriod(period), *this,
                                   offsets, switchDate, nullptr);
    }

private:
    using Text = const std::string&;
    using Busy = IOperationTimeoutController*;

    TimeframesPtr getTimeframes(Text, Text, Busy) override { return timeframes_; }
    Ref<IInstruments> getInstruments(Text, const ITimeframesModifier*, Busy) override { return {}; }
    std::vector<std::string> getPriceStreams(Text, Busy) override { return {}; }
    double getOldestQuoteDate(Text, Text, Text, Busy) override { return {}; }
    double getLatestQuoteDate(Text, Text, Text, Busy) override { return {}; }
    std::string getDefaultPriceStream(Text, Busy) override { return {}; }
    bool hasPriceStream(Text, Text, Busy) override { return {}; }
    int getPrecision(Text, Text, Busy) override { return {}; }

    const TimeframesPtr timeframes_;
};

TimeframeEntry wholeHistory(const char* timeframe)
{
    return {timeframe, at("2000-01-04"), at("2010-06-15")};
}

TEST(LongPeriodQuotes, AreNeededWhereACandleOfTheRangeOverlapsThem)
{
    // The stored days run from 4 January 2000 to 15 June 2010, and a candle counts whole: a range
    // that starts at 23:00 on the last day still needs it. The D3 candle over 2 January covers the
    // 1st to the 3rd and misses the stored days, while the D5 candle reaches the 5th.
    const struct
    {
        const char *period, *start, *end;
        bool needed;
    } cases[] = {
        {"D1", "", "", true},
        {"H4", "", "", false},
        {"W1", "", "", false},
        {"D1", "2010-06-15 23:00", "", true},
        {"D1", "2010-06-16", "", false},
        {"D1", "", "2000-01-04", true},
        {"D1", "1999-01-01", "2000-01-03 23:00", false},
        {"D1", "1999-01-01", "2020-01-01", true},
        {"D1", "2003-01-01", "2004-01-01", true},
        {"D3", "", "2000-01-02", false},
        {"D5", "", "2000-01-02", true},
    };
    Listing listing({wholeHistory("D1"), wholeHistory("H1")});
    for (const auto& c : cases)
        EXPECT_EQ(listing.overlaps(c.period, c.start, c.end), c.needed) << c.period << ' ' << c.start << ".." << c.end;
}

TEST(LongPeriodQuotes, HourBarsTakeOverWithTheFirstCandleThatTheyHoldWholeOrAlone)
{
    // Hours from 10:00 on 15 March leave that day incomplete, so they take over on the 16th. For
    // D9, W2 and M6 it is the next single day, week or month that counts, not the next whole
    // candle. Hours that begin after the last stored day take over from the start of their own
    // day, though it is incomplete. When the hours end before the stored days do, the date is the
    // day after the last stored one.
    const struct
    {
        const char* period;
        int dayOffset;
        const char *firstHour, *lastHour, *switchDate;
    } cases[] = {
        {"D1", 0, "2005-03-15 10:00", "2020-01-01", "2005-03-16"},
        {"D1", 0, "2005-03-15 00:00", "2020-01-01", "2005-03-15"},
        {"D1", -7, "2005-03-15 00:00", "2020-01-01", "2005-03-15 17:00"},
        {"D1", 0, "2010-06-16 10:00", "2020-01-01", "2010-06-16"},
        {"D1", 0, "2005-03-15 10:00", "2005-03-15 20:00", "2010-06-16"},
        {"D9", 0, "2005-03-15 10:00", "2020-01-01", "2005-03-16"},
        {"W2", 0, "2005-03-15 10:00", "2020-01-01", "2005-03-20"},
        {"M6", 0, "2005-03-15 10:00", "2020-01-01", "2005-04-01"},
        {"H4", 0, "2005-03-15 10:00", "2020-01-01", ""},
    };
    // Shared by the cases, so the H4 row also shows that the date left by the M6 row is cleared.
    double switchDate = -1;
    for (const auto& c : cases) {
        Listing({wholeHistory("D1"), wholeHistory("W1"), wholeHistory("M1"), {"H1", at(c.firstHour), at(c.lastHour)}})
            .overlaps(c.period, "", "", &switchDate, {c.dayOffset, 0});
        EXPECT_EQ(show(switchDate), show(at(c.switchDate))) << c.period << " with hours from " << c.firstHour;
    }

    // Without an H1 entry there is nothing to switch to, which gives 0.
    EXPECT_TRUE(Listing({wholeHistory("D1")}).overlaps("D1", "", "", &switchDate));
    EXPECT_EQ(switchDate, 0);
}

} // namespace
} // namespace ortivel::test
