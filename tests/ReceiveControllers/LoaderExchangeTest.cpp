/*
 * Drives one request between a waiting client and a loader that answers from any thread. run()
 * blocks in loadAndWait, which calls back into loadQuotes; the test's hook then delivers quotes,
 * completes, fails or stays silent. The exchange passes quotes on one at a time, takes the first
 * valid ending and ignores what follows. Timeouts, cancels and client exceptions reach the loader
 * through cancelLoading, at most once in these tests.
 */
#include "ReceiveControllers/ExternalLoader/LoaderExchange.h"

#include "ReceiveControllers/ExternalLoader/LoadQuotesRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kShort = 20ms;
// The number is part of the expected text even where the exchange is given the 20 ms of kShort.
constexpr const char* kTimedOut =
    "6/-1 QuotesLoader has not replied for 300000 msec. The request has been canceled by timeout";

/// One exchange, with a loader whose two operations are the test's to write.
struct Dialogue final : TThreadSafeAddRefImpl<IQuotesLoader>
{
    explicit Dialogue(std::chrono::milliseconds timeout = kLoaderTimeout) : exchange(*this, timeout, observer) {}

    /// "completed", "canceled", or what was thrown.
    std::string run()
    try {
        return exchange.loadAndWait(request) == LoaderExchange::Ending::Completed ? "completed" : "canceled";
    } catch (const OrtivelException& e) {
        // The codes tell endings apart: 6/-1 is the timeout, 6/42 a failure reported by the
        // loader, and a bare text some other exception.
        return std::to_string(e.getCode()) + '/' + std::to_string(e.getSubCode()) + ' ' + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }

    /// Delivers a quote, for which the client does `inside`.
    bool quote(const std::function<void()>& inside = [] {})
    {
        return exchange.deliver(request.get(), [&] {
            inside();
            // Counted after inside(), so a quote whose client throws is not counted.
            ++quotes;
            return true;
        });
    }

    void complete() { exchange.onCompleted(request.get()); }
    void confirmCancel() { exchange.onCanceled(request.get()); }
    void fail(const char* text) { exchange.onFailed(request.get(), text, 42); }
    void startThread(const std::function<void()>& work) { threads.emplace_back(work); }

    void loadQuotes(LoadQuotesRequest*) override { onLoad(); }
    void cancelLoading(LoadQuotesRequest*) override
    {
        // Counted before the hook runs, so that a hook that throws still leaves its mark.
        ++cancels;
        onCancel();
    }
    void getTimeframes(IQuotesLoaderTimeframes*) override {}

    std::function<void()> onLoad = [] {};
    std::function<void()> onCancel = [] {};
    const Ref<LoadQuotesRequest> request = makeRef<LoadTickQuotesRequest>(LoadRange{}, nullptr);
    const WinOperationThreadObserver observer{};
    LoaderExchange exchange;
    std::atomic<int> cancels = 0;
    /// Not atomic: the exchange orders the deliveries.
    int quotes = 0;
    // Declared last and therefore destroyed first: the threads are joined while the exchange and
    // the hooks they use still exist.
    std::vector<std::jthread> threads;
};

TEST(LoaderExchange, SilenceCancelsTheLoaderAndFailsUnlessThatBringsAnAnswer)
{
    // Each function is what the loader does inside cancelLoading once the timeout has passed. A
    // completion or failure given there replaces the timeout; a confirmed cancel or an exception
    // does not.
    const std::pair<void (*)(Dialogue&), const char*> cases[] = {
        {[](Dialogue&) {}, kTimedOut},
        {[](Dialogue& d) { d.confirmCancel(); }, kTimedOut},
        {[](Dialogue&) { throw std::runtime_error("cannot cancel"); }, kTimedOut},
        {[](Dialogue& d) { d.complete(); }, "completed"},
        {[](Dialogue& d) { d.fail("no line"); }, "6/42 no line"},
    };
    for (const auto& c : cases) {
        Dialogue d(kShort);
        d.onCancel = [&] { c.first(d); };
        EXPECT_EQ(d.run(), c.second);

        EXPECT_FALSE(d.quote());
        // The function passed along records the completion and may run only if the answer is
        // accepted.
        d.exchange.onCompleted(d.request.get(), [] { ADD_FAILURE() << "a late answer was recorded"; });
        d.exchange.cancel();
        EXPECT_EQ(d.quotes, 0);
        EXPECT_EQ(d.cancels, 1);
    }
}

TEST(LoaderExchange, NeitherASteadyLoaderNorASlowClientIsSilence)
{
    constexpr auto kTimeout = 1s;
    Dialogue d(kTimeout);
    d.onLoad = [&] {
        d.startThread([&] {
            // The client alone holds this quote for 1.1 s, longer than the timeout. The 60 pauses
            // below add up to at least 1.2 s, but each gap is short. Time spent in the client must
            // not count, and each delivery must restart the clock.
            d.quote([&] { std::this_thread::sleep_for(1.1 * kTimeout); });
            for (int count = 0; count < 60; ++count) {
                std::this_thread::sleep_for(kShort);
                d.quote();
            }
            d.complete();
        });
    };
    EXPECT_EQ(d.run(), "completed");
    EXPECT_EQ(d.quotes, 61);
    EXPECT_EQ(d.cancels, 0);
}

TEST(LoaderExchange, TheFirstAnswerToOurOwnRequestCounts)
{
    Dialogue d;
    const auto foreign = makeRef<LoadTickQuotesRequest>(LoadRange{}, nullptr);
    d.onLoad = [&] {
        // Answers for another request, or for null, must neither pass a quote nor end the
        // exchange. The cast only gives the list a single type.
        for (const LoadQuotesRequest* const other : {foreign.get(), static_cast<LoadTickQuotesRequest*>(nullptr)}) {
            EXPECT_FALSE(d.exchange.deliver(other, [] { return true; }));
            d.exchange.onCompleted(other);
        }
        EXPECT_TRUE(d.quote());
        // The first ending wins, even before loadQuotes has returned. Null text becomes an empty
        // message, and the completion below changes nothing.
        d.fail(nullptr);
        EXPECT_FALSE(d.quote());
        d.complete();
        d.exchange.onCompleted(nullptr);
    };
    EXPECT_EQ(d.run(), "6/42 ");
    EXPECT_EQ(d.quotes, 1);
    EXPECT_EQ(d.cancels, 0);
}

TEST(LoaderExchange, WhatLoadQuotesThrowsEndsIt)
{
    Dialogue d;
    d.onLoad = [] { throw std::runtime_error("not connected"); };
    EXPECT_EQ(d.run(), "not connected");
    EXPECT_FALSE(d.quote());
    EXPECT_EQ(d.cancels, 0);
}

TEST(LoaderExchange, WhatTheClientThrowsStopsTheLoaderAndDoesNotReachIt)
{
    Dialogue d;
    // Were it not, a cancel of the task from there would wait for the very delivery that it is part of.
    d.onCancel = [&] { EXPECT_TRUE(d.observer.isInCallbackOnCurrentThread()); };
    d.onLoad = [&] {
        // The exception is kept for run() while the loader just sees false. The loader is told to
        // stop before deliver returns, which is why the count is already 1.
        EXPECT_FALSE(d.quote([] { throw std::runtime_error("chart is full"); }));
        EXPECT_EQ(d.cancels, 1);
        EXPECT_FALSE(d.quote());
        d.complete();
    };
    EXPECT_EQ(d.run(), "chart is full");
    EXPECT_EQ(d.quotes, 0);
}

TEST(LoaderExchange, AQuoteFromInsideAnotherFailsInsteadOfHanging)
{
    Dialogue d;
    // Both deliveries are on one thread, so an inner one that waited its turn would wait for
    // itself.
    d.onLoad = [&] { d.quote([&] { EXPECT_FALSE(d.quote()); }); };
    EXPECT_EQ(d.run(), "The loader delivered a quote from inside the previous one");
}

TEST(LoaderExchange, ACancelReachesTheLoaderOnceAndOnlyWhenItHasTheRequest)
{
    Dialogue early;
    early.onLoad = [] { ADD_FAILURE() << "asked after the cancel"; };
    early.exchange.cancel();
    EXPECT_EQ(early.run(), "canceled");
    EXPECT_EQ(early.cancels, 0);

    for (const bool deliversInside : {false, true}) {
        Dialogue d;
        d.onLoad = [&] {
            // While loadQuotes runs, a cancel is held back. It goes out with the next quote, or
            // else when loadQuotes has returned, and the total is 1 either way.
            d.exchange.cancel();
            EXPECT_EQ(d.cancels, 0);
            EXPECT_FALSE(deliversInside && d.quote());
            EXPECT_EQ(d.cancels, deliversInside ? 1 : 0);
        };
        EXPECT_EQ(d.run(), "canceled");
        d.exchange.cancel();
        EXPECT_EQ(d.cancels, 1);
    }
}

TEST(LoaderExchange, ItOutlastsAQuoteThatIsOnItsWay)
{
    Dialogue d;
    std::promise<void> ended;
    d.onCancel = [&] { d.confirmCancel(); };
    d.onLoad = [&] {
        d.startThread([&] {
            d.quote([&] {
                d.exchange.cancel();
                // The loader has confirmed the cancel by now, but run() must not return during a
                // delivery, so `ended` stays unset for these 100 ms.
                EXPECT_EQ(ended.get_future().wait_for(5 * kShort), std::future_status::timeout);
            });
        });
    };
    EXPECT_EQ(d.run(), "canceled");
    EXPECT_EQ(d.quotes, 1);
    ended.set_value();
    // The thread still uses `ended`, which is destroyed before `d`, so it has to be joined here.
    d.threads.clear();
}

TEST(LoaderExchange, QuotesFromSeveralThreadsPassOneAtATime)
{
    Dialogue d;
    std::atomic<int> inside = 0;
    const auto stayAlone = [&] {
        EXPECT_EQ(++inside, 1);
        // Yielding widens the window in which a second thread could enter and raise the count to
        // 2.
        std::this_thread::yield();
        --inside;
    };
    d.onLoad = [&] {
        for (int thread = 0; thread < 4; ++thread) {
            d.startThread([&] {
                for (int count = 0; count < 100; ++count)
                    d.quote(stayAlone);
            });
        }
        // Joins all four threads before completing, since a quote after the completion would be
        // refused and the total would miss 4 * 100.
        d.threads.clear();
        d.complete();
    };
    EXPECT_EQ(d.run(), "completed");
    EXPECT_EQ(d.quotes, 400);
}

} // namespace
} // namespace ortivel::test
