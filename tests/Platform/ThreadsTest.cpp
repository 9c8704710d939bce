/*
 * Exercises a thread pool and a thread base class where threads wait for, outlive or destroy the
 * objects that run them. Pool tests hand over reference-counted callables and look at the results
 * after release() has returned, which has to finish the queue first. Events and a latch force the
 * order of steps that would otherwise depend on timing.
 */
#include "Platform/Os/Event.h"
#include "Platform/Toolkit/AThread.h"
#include "Platform/Toolkit/ThreadPool.h"

#include <ortivel/TThreadSafeAddRefImpl.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <latch>
#include <set>

namespace ortivel::test {
namespace {

using zqtool3::ThreadPool;

class Runnable final : public TThreadSafeAddRefImpl<zqtool3::IRunnable>
{
public:
    explicit Runnable(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    const std::function<void()> body_;
};

/// The pool is left with the only reference.
void start(ThreadPool* pool, std::function<void()> body)
{
    auto* const runnable = new Runnable(std::move(body));
    EXPECT_TRUE(pool->start(runnable));
    runnable->release();
}

TEST(ThreadPool, RunsOnExactlyItsNumberOfThreads)
{
    constexpr int kThreads = 5;
    for (const bool onDemand : {true, false}) {
        // The first five runnables block until all five are inside together, so a pool with fewer
        // threads would hang here. The set of ids then shows that there were no more than five.
        std::latch allInside(kThreads);
        std::mutex mutex;
        std::set<std::thread::id> threads;

        ThreadPool* const pool = ThreadPool::create(kThreads, onDemand);
        for (int i = 0; i < 100; ++i) {
            start(pool, [&, i] {
                if (i < kThreads)
                    allInside.arrive_and_wait();
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            });
        }
        pool->release();
        EXPECT_EQ(threads.size(), kThreads);
    }
}

TEST(ThreadPool, ReleaseRunsTheQueueInOrderWhateverIsThrownAndDropsEveryReference)
{
    const auto order = std::make_shared<std::string>();
    ThreadPool* const pool = ThreadPool::create(1, true);
    for (const char c : {'a', 'b', 'c'}) {
        // A char is thrown because it is no std::exception, so a handler for that type alone would
        // miss it.
        start(pool, [order, c] {
            *order += c;
            throw c;
        });
    }
    pool->release();
    EXPECT_EQ(*order, "abc");
    // Each runnable's body held a copy of the pointer, so a count of one proves that all three
    // were destroyed.
    EXPECT_EQ(order.use_count(), 1);
}

TEST(ThreadPool, MayBeReleasedByItsOwnRunnable)
{
    Event queued;
    Event released;
    bool ran = false;
    ThreadPool* const pool = ThreadPool::create(1, true);
    start(pool, [&] {
        // Waits until the second runnable is queued. The pool's only thread is busy in here, so
        // release() has to see to that runnable before it returns.
        queued.wait();
        pool->release();
        released.set();
    });
    start(pool, [&] { ran = true; });
    queued.set();
    released.wait();
    EXPECT_TRUE(ran);
}

class Thread final : public zqtool3::AThread
{
public:
    using Body = void(Thread&, Event&);

    Thread(Body* body, Event& event) : body_(body), event_(event) {}
    bool ended = false;

private:
    void run() override { body_(*this, event_); }

    // A plain function pointer takes only lambdas without captures, which is why the event is
    // passed along.
    Body* const body_;
    Event& event_;
};

TEST(AThread, AnyNumberOfThreadsMayJoinItselfIncluded)
{
    Event go;
    Thread thread(
        [](Thread& self, Event& event) {
            // Joining itself must return at once, or the thread would wait for its own end
            // forever.
            self.join();
            event.wait();
            self.ended = true;
            throw std::runtime_error("swallowed");
        },
        go);
    // A thread that was not started has nothing to wait for.
    thread.join();
    ASSERT_TRUE(thread.start());

    const auto joinAndLook = [&] {
        thread.join();
        return thread.ended;
    };
    auto other = std::async(std::launch::async, joinAndLook);
    go.set();
    EXPECT_TRUE(joinAndLook());
    EXPECT_TRUE(other.get());
    EXPECT_FALSE(thread.start());
}

TEST(AThread, MayDestroyItselfEvenBeforeStartHasReturned)
{
    const auto destroy = [](Thread& self, Event& destroyed) {
        // Afterwards only the event may be touched, as it lives outside the object. start() may
        // still be running in the other thread, and the many rounds give both orders a chance.
        delete &self;
        destroyed.set();
    };
    for (int i = 0; i < 100; ++i) {
        Event destroyed;
        ASSERT_TRUE((new Thread(destroy, destroyed))->start());
        destroyed.wait();
    }
}

} // namespace
} // namespace ortivel::test
