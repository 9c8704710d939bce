/*
 * Follows the instruments catalog and the quotes catalog from missing to fresh to stale, and
 * through failure and cancellation. The fixture's freshness joins three queries of the facade into
 * one string, which the tests compare after each step. Updating the quotes catalog also fetches
 * the instruments catalog where that is not yet fresh.
 */
#include "system/CacheTest.h"

namespace ortivel::test {
namespace {

using testing::AllOf;

class Update : public CacheTest
{
protected:
    Update() { publishWeeks(1); }

    Report updateInstruments() const
    {
        return client.run([&](Recorder* callback, IError** error) {
            return hold(client->createUpdateInstrumentsTask(callback, error));
        });
    }

    /// What the three tests of freshness answer; none of them may fail.
    std::string freshness() const
    {
        ErrorOut errors[3];
        // Only the first word lacks a leading space, so an answer without it begins with one, as
        // in " expired".
        std::string answers = client->areInstrumentsUpdated(errors[0]) ? "instruments" : "";
        answers += client->isQuotesCatalogUpdated(kInstrument, nullptr, "m5", errors[1]) ? " quotes" : "";
        answers += client->isQuotesCatalogExpired(kInstrument, kStream, "m5", errors[2]) ? " expired" : "";
        for (ErrorOut& error : errors)
            EXPECT_EQ(error.take(), Failure{});
        return answers;
    }

    const std::string quotesCatalog = PriceArchive::quotesCatalogPath(kInstrument, kStream);
    const Client client{server.port(), data.path()};
};

TEST_F(Update, TheCatalogsBecomeFreshOneAfterTheOtherAndGoStale)
{
    EXPECT_EQ(freshness(), " expired");
    EXPECT_THAT(updateInstruments(), succeeded());
    EXPECT_EQ(freshness(), "instruments expired");
    EXPECT_THAT(client.update(), succeeded());
    EXPECT_EQ(freshness(), "instruments quotes");
    // The second update found the instruments catalog fresh and did not ask for it again.
    EXPECT_EQ(server.requestCount(PriceArchive::kCatalogPath), 1U);

    // Moves the stored time back instead of waiting for the catalog to age.
    sql("UPDATE quotes_catalog_updates SET update_time=update_time-30");
    EXPECT_EQ(freshness(), "instruments expired");
}

TEST_F(Update, ACatalogThatArrivesExpiredCountsAsUpdatedForAWhile)
{
    // The expiry date has long passed, so the catalog is both updated and expired, and all three
    // words appear.
    archive.setExpiry(at("2024-01-01")).publish();
    EXPECT_THAT(client.update(), succeeded());
    EXPECT_EQ(freshness(), "instruments quotes expired");
}

TEST_F(Update, AFailureCarriesItsCodeAndTheNextRunMakesUpForIt)
{
    // The last argument limits the fault to one request, so the next run gets through without a
    // reset.
    server.misbehave(PriceArchive::kCatalogPath, Fault::status(404), 1);
    EXPECT_THAT(updateInstruments(), AllOf(endedAs(End::Failed), failedWith(ErrorCode::HttpFailure)));
    server.misbehave(quotesCatalog, Fault::status(404), 1);
    EXPECT_THAT(client.update(), AllOf(endedAs(End::Failed), failedWith(ErrorCode::NotOnServer)));
    // The failed run had already fetched the instruments catalog, and that part is kept.
    EXPECT_EQ(freshness(), "instruments expired");

    EXPECT_THAT(client.update(), succeeded());
    EXPECT_EQ(client.status(weeks(1, 1)), NoQuotes);
}

TEST_F(Update, EitherTaskIsCancelledWhileTheServerIsSilent)
{
    server.misbehave(ArchiveServer::kAnyPath, Fault::silence());
    Recorder recorders[2];
    const Held<Task> tasks[] = {hold(client->createUpdateInstrumentsTask(&recorders[0], nullptr)),
                                client.createUpdate(&recorders[1])};
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(client->executeTask(tasks[i].get(), nullptr));
        // Both tasks begin with the same path, so the second has to wait for request number two.
        ASSERT_TRUE(server.waitForRequest(PriceArchive::kCatalogPath, i + 1));
        client->cancelTask(tasks[i].get());
        EXPECT_THAT(recorders[i].report(), endedAs(End::Canceled));
    }
    EXPECT_EQ(freshness(), " expired");
}

TEST_F(Update, EachEndNoticeMayStartTheNextTask)
{
    Recorder receive;
    Recorder prepare;
    Recorder update;
    // The task's only handle here is a temporary that goes at the end of the statement, so a
    // started task must live on without its creator's reference.
    update.onEnd = [&](Task*) { client->executeTask(client.createPrepare(&prepare, weeks(1, 1)).get(), nullptr); };
    prepare.onEnd = [&](Task*) { client->executeTask(client.createReceive(&receive, weeks(1, 1)).get(), nullptr); };
    ASSERT_TRUE(client->executeTask(client.createUpdate(&update).get(), nullptr));
    // Only the receive is waited for, as it can start only after the other two have ended. It
    // yields 4 * 24 + 1 = 97 bars.
    EXPECT_EQ(receive.waitForEnd().candles.size(), 4U * 24 + 1);
}

} // namespace
} // namespace ortivel::test
