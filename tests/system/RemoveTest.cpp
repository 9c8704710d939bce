/*
 * Checks that removing a year of cached quotes frees exactly the bytes reported for it, that the
 * year can be downloaded again, and that a removal copes with callbacks and running tasks. The
 * fixture publishes the same daily bars as minutes, hours and days, and downloads them before a
 * test body runs. The tests then compare file sizes, week numbers and step counts around the
 * removal.
 */
#include "system/CacheTest.h"

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

/// A cache with the turn of 2020 to 2021, whose New Year lies in week 53: minutes in two streams, hours and days in
/// one.
class Remove : public CacheTest
{
protected:
    Client fillCache()
    {
        const ArchiveBars bars = randomWalk(at("2020-12-21"), at("2021-01-09"), {.step = 24h});
        archive.addInstrument(kInstrument, "Ask").addBars(kInstrument, "Ask", "m1", bars);
        archive.addBars(kInstrument, kStream, "H1", bars).addBars(kInstrument, kStream, "D1", bars);
        publish("m1", bars);
        Client filler = connect();
        EXPECT_THAT(filler.update(kInstrument, "Ask"), succeeded());
        // Each query takes three steps: the minute queries load weeks 52, 53 and 1, the daily one
        // loads the whole-history file and the hour files of 2020 and 2021.
        for (const Query& query : {minutes, {"D1", minutes.start}, {"m1", minutes.start, 0, 0, kInstrument, "Ask"}})
            EXPECT_THAT(filler.prepare(query), succeededIn(3));
        return filler;
    }

    std::int64_t bytesIn(const std::string& namePart) const
    {
        std::int64_t bytes = 0;
        for (const auto& [name, size] : files())
            bytes += name.find(namePart) != std::string::npos ? size : 0;
        return bytes;
    }

    // Must stay declared before client, whose initialiser runs fillCache() and reads this query.
    const Query minutes{"m1", at("2020-12-21")};
    const Client client = fillCache();
};

TEST_F(Remove, TheDataSizeOfAYearIsWhatRemovingItFrees)
{
    const struct
    {
        const char* period;
        int year;
        // A period stands for the files it is built from: m5 for minute files, W1 and H4 for hour
        // files. The four cases clear both years of both, so only the whole-history file is left.
        const char* files;
    } cases[] = {{"m5", 2021, "m1/2021"}, {"W1", 2020, "H1/2020"}, {"m1", 2020, "m1/2020"}, {"H4", 2021, "H1/2021"}};
    for (const auto& c : cases) {
        const std::int64_t total = bytesIn("");
        const std::int64_t size = client->getDataSize(kInstrument, c.period, c.year, nullptr);
        EXPECT_EQ(size, bytesIn(c.files)) << c.files;
        EXPECT_GT(size, 0) << c.files;

        EXPECT_THAT(client.remove(c.period, {c.year}), succeededIn(1));
        EXPECT_EQ(bytesIn(""), total - size) << c.files;
        EXPECT_EQ(client->getDataSize(kInstrument, c.period, c.year, nullptr), 0);
        expectInStep();
    }
    EXPECT_THAT(fileNames(), ElementsAre("EURUSD_Bid/D1.hst"));
}

TEST_F(Remove, WhatWasRemovedIsDownloadedAgain)
{
    // The repeated 2021 counts once, and 1999 counts although it has no data: two steps.
    EXPECT_THAT(client.remove("m1", {2021, 1999, 2021}), succeededIn(2));
    EXPECT_THAT(currentWeeks(), ElementsAre(52, 52, 53, 53));
    EXPECT_EQ(client.status(minutes), QuotesPrepareRequired);
    EXPECT_THAT(client.prepare(minutes), succeededIn(1));
    expectInStep();
}

TEST_F(Remove, ItsCallbackMayQueryAndCancel)
{
    Recorder recorder;
    // Runs when 2020 has gone and 2021 is still there. The calls into the client can return only
    // if the task holds no lock that they need.
    recorder.onProgress = [&](Task* task) {
        EXPECT_EQ(client->getDataSize(kInstrument, "m1", 2020, nullptr), 0);
        EXPECT_EQ(client.status(minutes), QuotesPrepareRequired);
        client->cancelTask(task);
        EXPECT_THAT(recorder.report(), endedAs(End::Canceled));
    };
    const auto task = client.createRemove(&recorder, "m1", {2020, 2021});
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    recorder.waitForEnd();
    client->cancelTask(task.get());
    EXPECT_THAT(currentWeeks(), ElementsAre(1, 1));
    expectInStep();
}

TEST_F(Remove, ItWaitsForATaskThatIsFillingTheCache)
{
    ASSERT_THAT(client.remove("m1", {2021}), succeeded());
    server.clearRequests();
    server.misbehave(ArchiveServer::kAnyPath, Fault::stall());
    Recorder preparation;
    ASSERT_TRUE(client->executeTask(client.createPrepare(&preparation, minutes).get(), nullptr));
    ASSERT_TRUE(server.waitForRequest());

    Recorder removal;
    // Started while the download is held up. The week stored after the release must be gone as
    // well, so the removal has to run second.
    ASSERT_TRUE(client->executeTask(client.createRemove(&removal, "m1", {2020, 2021}).get(), nullptr));
    server.release();
    EXPECT_THAT(preparation.waitForEnd(), succeededIn(1));
    EXPECT_THAT(removal.waitForEnd(), succeededIn(2));
    EXPECT_EQ(bytesIn("/m1/"), 0);
    expectInStep();
}

} // namespace
} // namespace ortivel::test
