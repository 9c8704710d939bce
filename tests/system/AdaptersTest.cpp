/*
 * Tests the two adapters that offer the IOrtivel interface, whose calls name no price stream: the
 * one made by OrtivelFactory, which does the whole job, and the view made by OrtivelFactory2
 * around an existing client, which only queries and removes. Both go through
 * expectQueriesAndRemoval(), so each test first has to bring the second week into the cache. Tasks
 * run through run(), which waits for their end, so the steps of a test follow one another.
 */
#include "system/CacheTest.h"

namespace ortivel::test {
namespace {

using testing::IsEmpty;

class Adapters : public CacheTest
{
protected:
    Adapters()
    {
        // Registers the instrument with a stream named "Ask" before the weeks are published. The
        // calls below cannot name a stream, so they have to settle on the default one by
        // themselves.
        archive.addInstrument(kInstrument, "Ask", 3);
        publishWeeks(2);
    }

    static Report run(IOrtivel& facade, const std::function<Task*(Recorder*)>& create)
    {
        // Declared before the task, so that it is destroyed after it. When the task is refused no
        // callback would come, so an empty report is returned instead of waiting.
        Recorder recorder;
        const auto task = hold(create(&recorder));
        return facade.executeTask(task.get(), nullptr) ? recorder.waitForEnd() : Report{};
    }

    /// What both adapters can do, for a cache that has the second week.
    void expectQueriesAndRemoval(IOrtivel& facade) const
    {
        EXPECT_TRUE(facade.areInstrumentsUpdated(nullptr));
        EXPECT_TRUE(facade.isQuotesCatalogUpdated(kInstrument, "m1", nullptr));
        // This date lies before the cached week, so it has to come from the catalog. With a day
        // that starts at 17:00, H4 candles start at 17:00, 21:00 and 01:00, so midnight of 1
        // January 2024 belongs to the candle of 21:00 on 31 December.
        EXPECT_EQ(show(facade.getOldestQuoteDate(kInstrument, "H4", nullptr)), "2023-12-31 21:00");
        EXPECT_EQ(show(facade.getLatestQuoteDate(kInstrument, "m1", nullptr)), "2024-01-12 15:59");
        EXPECT_TRUE(facade.areQuotesPrepared(kInstrument, monday(2), monday(2) + 1, 0, "m1", nullptr));
        int estimate = 0;
        // Starts at the first week, which is not cached, so there must be something left to load
        // and the estimate must be above 0.
        EXPECT_EQ(facade.areQuotesPrepared(kInstrument, monday(1), 0, 0, "m1", &estimate, nullptr),
                  QuotesPrepareRequired);
        EXPECT_GT(estimate, 0);
        EXPECT_EQ(hold(facade.getBaseTimeframes())->size(), 2);
        EXPECT_EQ(facade.getDataSize(kInstrument, "m1", 2024, nullptr), files().begin()->second);
        facade.setStorageLimit(12345, nullptr);
        EXPECT_EQ(facade.getStorageLimit(nullptr), 12345);

        // The year is added before the task is run, as it says what to remove. This comes last
        // because it deletes the files whose size was compared above.
        const auto removal = [&](Recorder* callback) {
            IRemoveQuotesTask* const task = facade.createRemoveQuotesTask(kInstrument, "m1", callback, nullptr);
            task->addYear(2024);
            return task;
        };
        EXPECT_THAT(run(facade, removal), succeededIn(1));
        EXPECT_THAT(files(), IsEmpty());
    }

    /// The operation that follows the last one of IOrtivel, called as a client whose declaration has it would.
    static IReceiveTickQuotesTask* createTickTask(IOrtivel* facade, IError** error)
    {
        using Operation = IReceiveTickQuotesTask* (*)(IOrtivel*, const char*, double, double, int, void*, IError**);
        constexpr int kSlot = 4 + 22;
        // Reads the object's first pointer as its table of virtual functions and calls entry 26,
        // with the object passed as an ordinary first argument. This rests on the platform's C++
        // ABI and on the order of the virtual functions in IOrtivel: a function inserted among
        // them moves the entry. The 5 is the count that a caller can read back from the task.
        return (*reinterpret_cast<Operation**>(facade))[kSlot](facade, kInstrument, 0, 0, 5, nullptr, error);
    }
};

TEST_F(Adapters, TheFirstGenerationDoesTheWholeJobOnTheDefaultStream)
{
    const auto facade =
        hold(OrtivelFactory::create(ArchiveServer::kHost, server.port(), data.path().c_str(), nullptr, -7, 0));
    EXPECT_EQ(facade->getWeekendCandleMode(), WeekendCandleShow);
    EXPECT_EQ(facade->getOpenPriceCandlesMode(), OpenPricePrevClose);
    facade->setWeekendCandleMode(WeekendCandleHide);
    facade->setOpenPriceCandlesMode(OpenPriceFirstTick);
    EXPECT_EQ(facade->getWeekendCandleMode(), WeekendCandleHide);
    EXPECT_EQ(facade->getOpenPriceCandlesMode(), OpenPriceFirstTick);

    // One day is enough to prepare here, and it is the same day that expectQueriesAndRemoval()
    // later asks about.
    const double day = monday(2);
    const std::function<Task*(Recorder*)> fillers[] = {
        [&](Recorder* r) { return facade->createUpdateInstrumentsTask(r, nullptr); },
        [&](Recorder* r) { return facade->createUpdateQuotesCatalogTask(kInstrument, "m1", r, nullptr); },
        [&](Recorder* r) { return facade->createPrepareQuotesTask(kInstrument, day, day + 1, 0, "m1", r, nullptr); },
    };
    // Instruments, catalog and quotes are loaded in this order, each task ending before the next
    // is created.
    for (const auto& create : fillers)
        EXPECT_THAT(run(*facade, create), succeeded());
    // Asks for m5 although m1 was prepared, so the candles have to be built from the shorter
    // period.
    const auto receive = [&](Recorder* r) {
        return facade->createReceiveBarQuotesTask(kInstrument, day, day + 1, 20, "m5", r, nullptr);
    };
    EXPECT_EQ(run(*facade, receive).candles.size(), 20U);
    EXPECT_EQ(hold(hold(facade->getInstruments(nullptr))->getAt(0))->getPrecision(), 5);
    expectQueriesAndRemoval(*facade);

    // The tick task can be created, even without a callback; it is the execution that fails.
    const auto ticks = hold(createTickTask(facade.get(), nullptr));
    EXPECT_EQ(ticks->getCount(), 5);
    ErrorOut error;
    EXPECT_FALSE(facade->executeTask(ticks.get(), error));
    EXPECT_THAT(error.take(), isFailure(ErrorCode::LoaderFailure, "Ticks are not supported. IQuotesLoader is NULL."));
}

TEST_F(Adapters, TheRestrictedViewQueriesAndRemovesAndKeepsItsFacadeAlive)
{
    Client client = connect({.dayOffset = -7});
    ASSERT_THAT(client.prepare(weeks(2, 2)), succeeded());
    const auto view = hold(OrtivelFactory2::create(client.get()));
    // Gives up the client's own reference before the view is used, so the view works only if it
    // holds one itself.
    client.release();
    expectQueriesAndRemoval(*view);
    EXPECT_EQ(OrtivelFactory2::create(nullptr), nullptr);
}

TEST_F(Adapters, TheRestrictedViewRefusesEverythingElse)
{
    const Client client = connect();
    const auto view = hold(OrtivelFactory2::create(client.get()));
    // The setters have no way to report an error, so the refusal shows in the unchanged values
    // read back.
    view->setWeekendCandleMode(WeekendCandleHide);
    view->setOpenPriceCandlesMode(OpenPriceFirstTick);
    EXPECT_EQ(view->getWeekendCandleMode(), WeekendCandleShow);
    EXPECT_EQ(view->getOpenPriceCandlesMode(), OpenPricePrevClose);

    Recorder recorder;
    const std::function<void*(IError**)> refused[] = {
        [&](IError** e) { return view->createUpdateInstrumentsTask(&recorder, e); },
        [&](IError** e) { return view->createUpdateQuotesCatalogTask(kInstrument, "m1", &recorder, e); },
        [&](IError** e) { return view->createPrepareQuotesTask(kInstrument, 0, 0, 5, "m1", &recorder, e); },
        [&](IError** e) { return view->createReceiveBarQuotesTask(kInstrument, 0, 0, 5, "m1", &recorder, e); },
        [&](IError** e) { return createTickTask(view.get(), e); },
        [&](IError** e) { return view->getInstruments(e); },
    };
    ErrorOut error;
    for (const auto& call : refused) {
        // The first call passes no place for an error, which must be accepted too; the second
        // checks the error itself.
        EXPECT_EQ(call(nullptr), nullptr);
        EXPECT_EQ(call(error), nullptr);
        EXPECT_EQ(error.take(), (Failure{ErrorCode::General, "Calling this method is not permited"}));
    }
    EXPECT_FALSE(view->executeTask(nullptr, error));
    // A null task is reported as such, ahead of the check for its type.
    EXPECT_EQ(error.take().text, "Task to execution is NULL");
    view->cancelTask(nullptr);

    const auto task = client.createPrepare(&recorder, weeks(1, 1));
    EXPECT_FALSE(view->executeTask(task.get(), error));
    EXPECT_EQ(error.take(), (Failure{ErrorCode::General, "Calling this method is permited only for RemoveQuotesTask"}));
    // Holds back the answer for week 1, so the task is still running when the view tries to cancel
    // it. Once the server is released the task must succeed, which shows that the cancel had no
    // effect. The fault has to be set before the task starts.
    server.misbehave(weekPath(1), Fault::silence());
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    view->cancelTask(task.get());
    server.release();
    EXPECT_THAT(recorder.waitForEnd(), succeededIn(1));
}

} // namespace
} // namespace ortivel::test
