/*
 * Tests in which order and on which threads a session runs its requests, and that a request gets
 * one end notice however it is cancelled, blocked or released. Requests to "/silent" fill the
 * eight connections, so whatever is started next has to queue. Hooks then block, throw, cancel or
 * release inside a chosen callback, while outcome() waits for the notice. Hooks refer to locals of
 * the test, so those must outlive the notices; some tests reset the session early for that reason.
 */
#include "Platform/HttpFixture.h"
#include "Platform/Os/Event.h"
#include "Platform/Os/retryFor.h"

#include <gmock/gmock.h>

#include <latch>
#include <set>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;
using namespace netcourier;

struct HttpScheduling : HttpFixture
{
    static constexpr int kNotices = 8;

    /// No thread is added for blocked callbacks, however slow the machine.
    void beEndlesslyPatient()
    {
        options.patience = 1h;
        // The session is given its options when it is created, so a changed patience needs a new
        // one.
        connect();
    }
};

TEST_F(HttpScheduling, ACancelEndsARequestAtEveryStage)
{
    // A cancel before the start is remembered: the notice comes once the request is started
    // further down.
    Download& unstarted = create("/file");
    session->cancel(*unstarted.request);

    Event halfRead;
    server.misbehave("/file", Fault::stall());
    Download& stalled = start("/file", in("onData", [&] { halfRead.set(); }));
    halfRead.wait();
    session->cancel(*stalled.request);
    EXPECT_EQ(stalled.outcome(), "canceled");

    occupyEveryConnection();
    // All connections are taken, so this request is cancelled while still in the queue.
    Download& queued = start("/file");
    session->cancelAsync(*queued.request);
    EXPECT_EQ(queued.outcome(), "canceled");
    session->start(*unstarted.request);
    EXPECT_EQ(unstarted.outcome(), "canceled");

    // Ends the silent requests and repeats cancel and start on those that have ended, which must
    // not bring a second notice.
    for (Download& download : downloads) {
        session->cancel(*download.request);
        session->start(*download.request);
    }
    expectAll("canceled");
    session.reset();
    // The stalled request is the one that got through; the queued and the unstarted one never
    // reached the server.
    EXPECT_EQ(server.requestCount("/file"), 1);
}

TEST_F(HttpScheduling, TheCallbackMayStopARequestAlsoWhileTheServerIsSilent)
{
    std::atomic<bool> wanted = true;
    start("/silent", [&](std::string_view) { return wanted.load(); });
    ASSERT_TRUE(server.waitForRequest("/silent"));
    wanted = false;

    start("/file", [](std::string_view call) { return call != "onData"; });
    // Filled in before the start, because the hook reads it on a thread of the session.
    HttpRequestPtr own;
    own = create("/file", in("onData", [&] { session->cancel(*own); })).request;
    session->start(*own);
    expectAll("canceled");
}

TEST_F(HttpScheduling, AnExceptionFailsOnlyItsOwnRequest)
{
    for (const char* call : {"isContinue", "acceptResponse", "onData"}) {
        const Download& download = start("/file", in(call, [] { throw std::runtime_error("no room"); }));
        ASSERT_EQ(download.outcome(), "failed") << call;
        EXPECT_THAT(download.errorText, testing::HasSubstr("no room"));
        EXPECT_NE(download.systemError, 0);
    }
    // The throw leaves Download::end() before the outcome is set, so outcome() must not be asked
    // here. The next request shows that the session carries on, even after something that is no
    // std::exception.
    start("/file", in("end", [] { throw 1; }));
    EXPECT_EQ(start("/file").outcome(), "completed");
}

TEST_F(HttpScheduling, RequestsTakeTurnsInOrderOnEightConnections)
{
    occupyEveryConnection();
    std::vector<std::string> targets;
    // The numbers in the query make the targets distinct, so the server's list shows the order of
    // serving.
    for (int i = 0; i < 20; ++i)
        start(targets.emplace_back("/file?" + std::to_string(i)));

    // The one connection that this frees serves them all.
    server.clearRequests();
    session->cancel(*downloads.front().request);
    ASSERT_EQ(downloads.back().outcome(), "completed");
    std::vector<std::string> served;
    std::set<int> connections;
    for (const auto& request : server.requests()) {
        served.push_back(request.target);
        connections.insert(request.clientPort);
    }
    EXPECT_EQ(served, targets);
    EXPECT_EQ(connections.size(), 1);
}

TEST_F(HttpScheduling, NoticesRunInParallelWhileEveryConnectionStaysBusy)
{
    beEndlesslyPatient();
    // Eight notices and the test itself. The notices stay inside until all connections are busy
    // again, so they can be holding neither a connection nor one another's thread.
    std::latch allInside(kNotices + 1);
    for (int i = 0; i < kNotices; ++i)
        start("/file", in("end", [&] { allInside.arrive_and_wait(); }));
    occupyEveryConnection();
    allInside.arrive_and_wait();
    // Waits for the notices to leave the latch before it goes out of scope.
    session.reset();
}

TEST_F(HttpScheduling, SlowNoticesHoldBackTheTransfersInsteadOfAddingThreads)
{
    // Running notices, waiting ones, and one request for each connection.
    constexpr int kMostUnderWay = 2 * kNotices + kTransfers;
    constexpr auto kUnpackingTime = 5ms;
    beEndlesslyPatient();
    std::mutex mutex;
    std::set<pid_t> threads;
    int underWay = 0;
    int mostUnderWay = 0;
    for (int i = 0; i < 300; ++i) {
        start("/file", [&](std::string_view call) {
            if (call == "end")
                std::this_thread::sleep_for(kUnpackingTime);
            // Locked after the sleep, or the notices would run one by one instead of in parallel.
            const std::lock_guard lock(mutex);
            threads.insert(gettid());
            if (call == "acceptResponse")
                mostUnderWay = std::max(mostUnderWay, ++underWay);
            if (call == "end")
                --underWay;
            return true;
        });
    }
    expectAll("completed");
    // 2 * 8 notices and 8 transfers make 24 requests between their response and their end,
    // although 300 were started.
    EXPECT_LE(mostUnderWay, kMostUnderWay);
    EXPECT_LE(threads.size(), kTransfers + 1 + kNotices + 1);
}

TEST_F(HttpScheduling, BlockedCallbacksStopNoOtherRequest)
{
    constexpr int kRequests = 30;
    options.patience = 5ms;
    connect();
    for (const char* call : {"isContinue", "acceptResponse", "onData", "end"}) {
        // All 30 must be inside the same call at once, far more than eight connections or eight
        // notices allow. That works only if a callback blocked for longer than 5 ms stops holding
        // up the others.
        std::latch allInside(kRequests);
        for (int i = 0; i < kRequests; ++i) {
            start("/file", in(call, [&, first = true]() mutable {
                      // A request may get this call repeatedly, but the latch counts it once; a
                      // further arrival would take it below zero.
                      if (std::exchange(first, false))
                          allInside.arrive_and_wait();
                  }));
        }
        expectAll("completed");
    }
}

TEST_F(HttpScheduling, BlockedNoticesDelayNoCancelledRequest)
{
    beEndlesslyPatient();
    std::latch blocked(kNotices);
    Event unblock;
    for (int i = 0; i < kNotices; ++i) {
        start("/file", in("end", [&] {
                  blocked.count_down();
                  unblock.wait();
              }));
    }
    blocked.wait();

    // Some wait for a notice thread and the rest for their turn. Each one's notice cancels the next and waits for it.
    const Download* next = nullptr;
    for (int i = 0; i < 3 * kNotices; ++i) {
        next = &start("/file", in("end", [this, next] {
                          if (next) {
                              session->cancel(*next->request);
                              EXPECT_EQ(next->outcome(), "canceled");
                          }
                      }));
    }
    // Eight blocked requests and eight more have reached the server by now; the rest are still
    // queued.
    EXPECT_TRUE(server.waitForRequest("/file", 2 * kNotices));
    // Starts a chain from the last request back to the first, in which each notice waits inside
    // for the one before. All 24 have to be told while the eight blocked notices still hold their
    // threads.
    session->cancel(*next->request);
    EXPECT_EQ(next->outcome(), "canceled");
    unblock.set();
    session.reset();
}

TEST_F(HttpScheduling, CancelsThatRaceWithStartAndEndGiveOneNotice)
{
    for (int i = 0; i < 100; ++i) {
        Download& download = create("/file");
        const std::jthread rival([&] {
            // Each round aims at another moment of the request's life.
            if (i % 2 != 0)
                std::this_thread::sleep_for(i * 6us);
            session->cancel(*download.request);
        });
        session->start(*download.request);
        ASSERT_THAT(download.outcome(), testing::AnyOf("canceled", "completed"));
    }
}

TEST_F(HttpScheduling, ReleaseEndsWhatIsLeftAlsoWhatNoticesStartMeanwhile)
{
    occupyEveryConnection();
    for (int i = 0; i < 100; ++i)
        start("/file");
    const Download& late = create("/file");
    // Keeps the bare pointer, because the smart pointer is already empty while reset() is closing
    // the session. A request started that late still gets its notice.
    start("/file", in("end", [&, closing = session.get()] { closing->start(*late.request); }));

    session.reset();
    expectAll("canceled");
}

TEST_F(HttpScheduling, ACallbackMayReleaseTheSession)
{
    for (const char* call : {"onData", "end"}) {
        connect();
        const Download& other = start("/silent");
        IHttpLoaderSession* const doomed = session.get();
        const Download& last = create("/file", in(call, [doomed] { doomed->release(); }));
        // The smart pointer gives up the session first, since the callback releases it and a
        // second release must not follow.
        session.release()->start(*last.request);
        EXPECT_EQ(other.outcome(), "canceled");
        EXPECT_NE(last.outcome(), "no notice");
    }
}

TEST(HttpSession, HasThreadsOnlyFromItsFirstRequestUntilItsRelease)
{
    struct SelfDestroying final : IHttpLoaderCallback
    {
        bool onData(IHttpRequest&, std::string_view) override { return true; }
        void onCompleted(IHttpRequest&) override { delete this; }
        void onFailed(IHttpRequest&, const IError&) override { delete this; }
        void onCanceled(IHttpRequest&) override { delete this; }
    };
    const auto threadCount = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); };
    // ThreadSanitizer starts a thread of its own with the first one.
    std::thread([] {}).join();
    const auto before = threadCount();

    HttpSessionPtr session = createHttpLoaderSession("", "127.0.0.1", -1, nullptr, {});
    EXPECT_LE(threadCount(), before);
    // Each callback deletes itself in its end notice, so nothing may call it afterwards, and one
    // without a notice would leak.
    for (int i = 0; i < 50; ++i)
        session->start(*session->createRequest("/", *new SelfDestroying));
    session.reset();
    // The kernel lists a thread for a moment after it was joined.
    EXPECT_TRUE(retryFor(10s, [&] { return threadCount() <= before; }));
}

} // namespace
} // namespace ortivel::test
