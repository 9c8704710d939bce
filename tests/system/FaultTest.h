#pragma once

#include "support/ChildProcess.h"
#include "support/Client.h"
#include "support/PriceArchive.h"
#include "support/Reference.h"
#include "support/TempFolder.h"
#include "system/CacheFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace ortivel::test {

/// Seeded choices, for one thread.
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}

    /// Seeds itself from ORTIVEL_TEST_SEED, or anew when that is not set, and prints the seed. A replay makes the same
    /// choices, though threads and processes may interleave differently.
    static Dice announced()
    {
        const char* const given = std::getenv("ORTIVEL_TEST_SEED");
        const auto seed = static_cast<std::uint32_t>(given ? std::stoul(given) : std::random_device()());
        std::printf("Replay with ORTIVEL_TEST_SEED=%u\n", seed);
        std::fflush(stdout);
        return Dice(seed);
    }

    /// Dice for another thread or process.
    Dice split() { return Dice(static_cast<std::uint32_t>(engine_())); }

    /// From 0 to `count` - 1.
    template <class Number>
    Number below(Number count)
    {
        return static_cast<Number>(engine_() % count);
    }

    template <class List>
    auto& pick(List& list)
    {
        return list[below(std::size(list))];
    }

    /// Lets a random time pass, so that what comes next meets other threads at a random moment.
    void dawdle(std::chrono::microseconds atMost) { std::this_thread::sleep_for(atMost * below(100) / 100); }

private:
    std::mt19937 engine_;
};

/// A published market, an empty data path, and the check with which every test of a fault ends. It has no thread, so
/// a test may fork for as long as it has none of its own.
class FaultTest : public testing::Test
{
protected:
    static constexpr int kWeeks = 12;

    /// The minute bars fill four history files: weeks 47 and 48, 49 to 52, 1 to 4, and 5 and 6.
    FaultTest()
    {
        archive.addInstrument(kInstrument, kStream)
            .addBars(kInstrument, kStream, "m1", bars)
            .addBars(kInstrument, kStream, "H1", hourBars())
            .publish();
    }

    Query everything(const char* period) const { return {period, bars.front().date, bars.back().date}; }

    /// Minute bars from so many weeks in a row.
    Query someWeeks(Dice& own, int count) const
    {
        const double start = bars.front().date + 7 * own.below(kWeeks);
        return {"m1", start, start + 7 * (count - 1) + 1};
    }

    /// Each minute candle that came is the market's, and none came twice. Those that the cache lacks may be missing.
    void expectNoWrongCandle(const Report& report) const
    {
        const Candles& minutes = series_.at("m1");
        auto expected = minutes.begin();
        for (const Candle& candle : report.candles) {
            expected = std::find(expected, minutes.end(), candle);
            ASSERT_TRUE(expected++ != minutes.end()) << "wrong or repeated: " << candle;
        }
    }

    /// The task ended properly, and failed for none but these reasons.
    static void expectOnlyFailures(const Report& report, const std::vector<int>& codes)
    {
        EXPECT_TRUE(report.ends.size() == 1 && report.callsAfterEnd == 0) << report;
        for (const Failure& failure : report.failures)
            EXPECT_TRUE(std::ranges::count(codes, failure.code)) << failure;
    }

    /// The cache has the whole market in "m1" or "H1".
    void expectSeries(const Client& client, const char* period) const
    {
        const Report received = client.receive(everything(period));
        EXPECT_TRUE(received.succeeded()) << received;
        EXPECT_EQ(firstDifference(received.candles, series_.at(period)), "") << period;
    }

    /// After one more prepare every candle equals the reference, and the database is intact.
    void expectRecovery(const Client& client) const
    {
        const Report update = client.update();
        ASSERT_TRUE(update.succeeded()) << update;
        for (const char* period : {"m1", "H1"}) {
            const Report prepared = client.prepare(everything(period));
            ASSERT_TRUE(prepared.succeeded()) << prepared;
            expectSeries(client, period);
        }
        EXPECT_EQ(runSql(cacheFolder(), "PRAGMA integrity_check; PRAGMA foreign_key_check"),
                  std::vector<std::string>{"ok"});
    }

    std::filesystem::path cacheFolder() const { return cacheFolderIn(data); }

    /// Makes a child process fail once one of its expectations has.
    static void throwIfFailed()
    {
        if (HasFailure())
            throw std::runtime_error("an expectation has failed");
    }

    Dice dice = Dice::announced();
    const ArchiveBars bars = randomWalk(at("2019-11-18"), at("2019-11-16") + 7 * kWeeks,
                                        {.step = std::chrono::minutes(20), .skipWeekends = true});
    const TempFolder site;
    const TempFolder data;
    PriceArchive archive{site.path()};

private:
    ArchiveBars hourBars() const
    {
        ArchiveBars hours;
        for (const Candle& candle : series_.at("H1"))
            hours.push_back(toArchiveBar(candle));
        return hours;
    }

    const std::map<std::string, Candles> series_{{"m1", Reference{"m1"}.candles(bars)},
                                                 {"H1", Reference{"H1"}.candles(bars)}};
};

} // namespace ortivel::test
