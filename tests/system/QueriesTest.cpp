/*
 * Checks the answers that the client gives from its cached catalogs: quote dates, instruments,
 * database errors and the loader mode. For the default stream the fixture publishes bars only
 * around an oldest and a latest time in each timeframe, so the expected dates can be worked out
 * from those times. Objects that the client hands out belong to the caller and go into hold();
 * errors are collected in an ErrorOut and fetched with take() before the next check.
 */
#include "system/CacheTest.h"

#include "support/FakeLoader.h"

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

std::vector<std::string> namesOf(IBaseTimeframes* owned)
{
    const auto timeframes = hold(owned);
    std::vector<std::string> names;
    // The index runs past the end on purpose: getAt() must then give null, and the names found
    // must agree with size().
    while (const char* name = timeframes->getAt(static_cast<int>(names.size())))
        names.emplace_back(name);
    EXPECT_EQ(timeframes->size(), std::ssize(names));
    return names;
}

class Queries : public CacheTest
{
protected:
    /// The newest quotes are of Wednesday 13 March 2024.
    Queries()
    {
        const auto add = [&](const char* timeframe, const char* oldest, const char* latest) {
            for (const double date : {at(oldest), at(latest)})
                archive.addBars(kInstrument, kStream, timeframe, randomWalk(date, date + kMinute));
        };
        add("m1", "2024-03-04 08:07", "2024-03-13 10:33");
        add("H1", "2023-05-17 09:00", "2024-03-13 10:00");
        add("D1", "2020-02-05 18:00", "2024-03-01");
        add("W1", "2019-01-09", "2024-02-25");
        add("M1", "2018-05-20", "2024-02-01");
        archive.addInstrument(kInstrument, "New", 3);
        // This stream gets no D1, W1 or M1 bars, and its three hours of quotes are too few for a
        // whole H4 candle.
        for (const char* timeframe : {"m1", "H1"})
            archive.addBars(kInstrument, "New", timeframe, randomWalk(at("2024-03-13"), at("2024-03-13 03:00"), {1h}));
        archive.publish();
    }
};

TEST_F(Queries, QuoteDatesAreTheFirstCandleAndTheLastCompleteOne)
{
    // The newest bar, of 10:33, lies in candles that are still open, so the latest date is one
    // candle further back: 10:15 for m15, as the one of 10:30 is not over. It counts for D1 too,
    // whose own bars end on 1 March but whose answer is 12 March. With a day offset of -7 the H6
    // candles start at 17:00, 23:00, 05:00 and 11:00; the open one is that of 05:00, and the last
    // whole one that of 23:00 the day before.
    const struct
    {
        const char* period;
        int dayOffset, weekOffset;
        const char *oldest, *latest;
    } cases[] = {
        {"m1", 0, 0, "2024-03-04 08:07", "2024-03-13 10:32"},  {"m15", 0, 0, "2024-03-04 08:00", "2024-03-13 10:15"},
        {"H1", 0, 0, "2023-05-17 09:00", "2024-03-13 09:00"},  {"H6", -7, 0, "2023-05-17 05:00", "2024-03-12 23:00"},
        {"D1", 0, 0, "2020-02-05 00:00", "2024-03-12 00:00"},  {"D1", -7, 0, "2020-02-05 17:00", "2024-03-11 17:00"},
        {"W1", 0, 0, "2019-01-06 00:00", "2024-03-03 00:00"},  {"W1", -7, 1, "2019-01-06 17:00", "2024-03-03 17:00"},
        {"M1", -7, 0, "2018-04-30 17:00", "2024-01-31 17:00"}, {"M3", 0, 0, "2018-04-01 00:00", "2023-10-01 00:00"},
    };
    for (const auto& c : cases) {
        const Client client = connect({c.dayOffset, c.weekOffset});
        EXPECT_EQ(show(client->getOldestQuoteDate(kInstrument, "", c.period, nullptr)), c.oldest) << c.period;
        EXPECT_EQ(show(client->getLatestQuoteDate(kInstrument, kStream, c.period, nullptr)), c.latest) << c.period;
    }
}

TEST_F(Queries, AQuoteDateThatCannotBeGivenIsZero)
{
    const Client client = connect();
    // Day 50000 is in late 2036, after the newest quotes, which puts the oldest date behind the
    // latest.
    sql("UPDATE instrument_timeframes_catalog SET start_date=50000 WHERE timeframe='M1'");
    const std::string noStream = "PriceStream not found instrument EUR/USD priceStream=Mid";
    const std::string noOldest = "Unable to get the oldest quote date. The catalog has not been updated";
    const std::string reversed = "Information about instrument EUR/USD is invalid";
    const struct
    {
        const char *stream, *period;
        std::string oldest, latest;
    } cases[] = {
        {"", "t1", "", ""},
        {"Mid", "H1", noStream, noStream},
        {"New", "D1", noOldest, noOldest},
        {"", "M1", reversed, reversed},
        {"New", "H4", "Unable to get the oldest quote date for the new price stream with tf=H4",
         "Unable to get the latest quote date for the new price stream with tf=H4"},
    };
    for (const auto& c : cases) {
        // An empty text stands for no error at all, so t1 has to give 0 and leave the Failure at
        // its defaults.
        const int code = c.oldest.empty() ? Failure{}.code : ErrorCode::General;
        ErrorOut error;
        EXPECT_EQ(client->getOldestQuoteDate(kInstrument, c.stream, c.period, error), 0.0);
        EXPECT_THAT(error.take(), isFailure(code, c.oldest));
        EXPECT_EQ(client->getLatestQuoteDate(kInstrument, c.stream, c.period, error), 0.0);
        EXPECT_THAT(error.take(), isFailure(code, c.latest));
    }
}

TEST_F(Queries, InstrumentsFollowStreamAndOffsetsAndOutliveTheFacade)
{
    // A client that has not updated its catalogs gives an empty collection, not null.
    EXPECT_EQ(hold(Client(server.port(), data.path())->getInstruments("", nullptr))->size(), 0);

    Client client = connect({.dayOffset = -7});
    EXPECT_THAT(namesOf(client->getBaseTimeframes()), ElementsAre("m1", "H1"));
    EXPECT_EQ(hold(hold(client->getInstruments("New", nullptr))->getAt(0))->getPrecision(), 3);
    const auto instruments = hold(client->getInstruments(nullptr, nullptr));
    client.release();

    ASSERT_EQ(instruments->size(), 1);
    const auto instrument = hold(instruments->findByName(kInstrument));
    EXPECT_EQ(instrument->getPrecision(), 5);
    EXPECT_THAT(namesOf(instrument->getBaseTimeframes()), ElementsAre("D1", "H1", "M1", "W1", "m1"));
    EXPECT_EQ(show(instrument->getOldestQuoteDate("D1")), "2020-02-05 17:00");
    // This is an hour after the start of the newest H1 bar, and not the start of the last complete
    // candle, which the client's own getLatestQuoteDate() gives.
    EXPECT_EQ(show(instrument->getLatestQuoteDate("D1")), "2024-03-13 11:00");
}

TEST_F(Queries, ADatabaseFailureReachesTheClientWithItsSubcodeAndLeavesNoLock)
{
    const Client client = connect();
    sql("DROP TABLE instrument_catalog");
    // Each function gives true unless the answer is the one expected on failure: false, 0, null or
    // NoQuotes.
    const std::function<bool(IError**)> queries[] = {
        [&](IError** e) { return client->isQuotesCatalogUpdated(kInstrument, "", "m1", e); },
        [&](IError** e) { return client->getLatestQuoteDate(kInstrument, "", "m1", e) != 0; },
        [&](IError** e) { return client->getInstruments("", e) != nullptr; },
        [&](IError** e) { return client->getDataSize(kInstrument, "m1", 2024, e) != 0; },
        [&](IError** e) { return client.status({"m1"}, nullptr, e) != NoQuotes; },
        [&](IError** e) { return client.status(weeks(1, 2), nullptr, e) != NoQuotes; },
    };
    ErrorOut error;
    for (const auto& query : queries) {
        EXPECT_FALSE(query(error));
        EXPECT_EQ(error.take().subCode, SQLITE_ERROR);
    }
    // This comes after all the failed queries and has to succeed, which a lock left behind by one
    // of them would prevent.
    client->setStorageLimit(1, error);
    EXPECT_EQ(error.take(), Failure{});
}

TEST_F(Queries, LoaderOnlyModeNeedsALoader)
{
    const Client plain(server.port(), data.path());
    ErrorOut error;
    EXPECT_FALSE(plain->setExternalLoaderReceiveMode(true, error));
    EXPECT_THAT(error.take(), isFailure(ErrorCode::General, "External quotes loader is NULL"));
    EXPECT_FALSE(plain->getExternalLoaderReceiveMode());
    // Turning the mode off needs no loader, so this is no error.
    EXPECT_TRUE(plain->setExternalLoaderReceiveMode(false, error));

    FakeLoader loader({"m1"}, {}, FakeLoader::Answers::Never);
    const Client withLoader(server.port(), data.path(), {.loader = &loader});
    EXPECT_FALSE(withLoader->getExternalLoaderReceiveMode());
    EXPECT_TRUE(withLoader->setExternalLoaderReceiveMode(true, error));
    EXPECT_TRUE(withLoader->getExternalLoaderReceiveMode());
}

} // namespace
} // namespace ortivel::test
