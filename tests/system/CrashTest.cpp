#include "system/FaultTest.h"

#include "support/Nginx.h"

#include <deque>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;

class Crash : public FaultTest
{
protected:
    static constexpr int kForever = -1;
    static constexpr int kSteps = 8;

    /// Starts processes together, kills some of them, and waits for the others, which must not notice.
    void runWave(int victims = 4, int survivors = 2)
    {
        std::deque<ChildProcess> workers;
        for (int i = 0; i < victims + survivors; ++i) {
            workers.emplace_back([this, own = dice.split(), steps = i < victims ? kForever : kSteps](Channel& parent) {
                work(parent, own, steps);
            });
        }
        for (const ChildProcess& worker : workers)
            worker.send("go");

        // The first dies while the cache is being opened, the others at ever later steps.
        for (int i = 0; i < victims; ++i) {
            for (int steps = dice.below(1 + i * kSteps / victims); steps > 0; --steps)
                workers[i].receive();
            dice.dawdle(20ms);
            EXPECT_TRUE(workers[i].kill());
        }
        for (int i = victims; i < victims + survivors; ++i)
            EXPECT_TRUE(workers[i].wait());
    }

    /// Lifts the limit, which holds less than the whole market.
    void expectRecoveryWithoutLimit() const
    {
        const Client client(nginx_.port(), data.path());
        client->setStorageLimit(0, nullptr);
        expectRecovery(client);
    }

private:
    /// What a prepare task reserves for two weeks, and room for three weeks of this sparse market.
    static constexpr std::int64_t kLimit = 2 * 1'175'168 + 150'000;

    void work(const Channel& parent, Dice own, int steps) const
    {
        parent.receive();
        const Client client(nginx_.port(), data.path());
        ErrorOut error;
        client->setStorageLimit(kLimit, error);
        EXPECT_EQ(error.take(), Failure{});
        expectOnlyFailures(client.update(), {});
        for (int done = 0; done != steps; ++done) {
            throwIfFailed();
            parent.send("step");
            step(client, own);
        }
        throwIfFailed();
    }

    void step(const Client& client, Dice& own) const
    {
        // Minutes pass: files may be cleaned away, and the reservations of the dead run out.
        if (own.below(2) == 0) {
            runSql(cacheFolder(),
                   "BEGIN IMMEDIATE; UPDATE quotes_storage_lifetime SET last_access_time = last_access_time - 1;"
                   "UPDATE quotes_active_operations SET expire_date = expire_date - 1; END");
        }

        const Query weeks = someWeeks(own, 2);
        const Query prepares[] = {weeks, weeks, weeks, {"m1", 0, weeks.end, 500}, everything("H1")};
        expectOnlyFailures(client.prepare(own.pick(prepares)), {ErrorCode::StorageLimitReached});

        // A kill in the middle of a rewrite loses that slice, and the repair gives up when others keep reading.
        const Report received = client.receive(everything("m1"));
        expectOnlyFailures(received, {ErrorCode::CacheLockTimeout});
        expectNoWrongCandle(received);

        if (own.below(4) == 0)
            expectOnlyFailures(client.remove(own.below(2) ? "m1" : "H1", {2019 + own.below(2)}), {});
    }

    const Nginx nginx_{site.path()};
};

TEST_F(Crash, ProcessesThatShareACacheMayBeKilledAtAnyMoment)
{
    constexpr int kCaches = 2;
    constexpr int kWaves = 2;
    for (int cache = 0; cache < kCaches && !HasFailure(); ++cache) {
        for (int wave = 0; wave < kWaves && !HasFailure(); ++wave)
            runWave();
        expectRecoveryWithoutLimit();
        std::filesystem::remove_all(cacheFolder());
    }
}

TEST_F(Crash, ProcessesThatShareACacheKeepItsBookkeepingInStepWhenNoneIsKilled)
{
    // A kill may leave a file that nothing records; without one, every file, row and mark has its counterparts.
    runWave(0, 3);
    expectBookkeepingInStep(cacheFolder());
    expectRecoveryWithoutLimit();
    expectBookkeepingInStep(cacheFolder());
}

} // namespace
} // namespace ortivel::test
