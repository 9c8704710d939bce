// Measures the shared library on five years of minute bars, each figure against a baseline from the same run.
// The caches lie in the temporary folder, and are read from the system's file cache.

#include "Baselines.h"
#include "ReadView.h"
#include "Scoreboard.h"
#include "TradingClient.h"

#include "support/Nginx.h"
#include "support/PriceArchive.h"
#include "support/TempFolder.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace ortivel::benchmarks {
namespace {

using test::TempFolder;
using Unit = Scoreboard::Unit;

/// The archive of five years, served by nginx.
struct Site
{
    // Members are initialized first, so nginx already runs when the body fills its folder. The
    // bars are asked for up to 2024-12-27 17:00, a minute after the last bar and the moment the
    // market closes.
    Site()
    {
        const test::ArchiveBars bars =
            test::randomWalk(kFiveYears.firstBar(), History::lastBar() + test::kMinute, {.skipWeekends = true});
        test::PriceArchive(folder.path())
            .addInstrument(test::kInstrument, test::kStream)
            .addBars(test::kInstrument, test::kStream, "m1", bars)
            .publish();
    }

    const TempFolder folder;
    const test::Nginx nginx{folder.path()};
};

/// A new cache that has the server's catalogs, and its client.
struct Cache
{
    explicit Cache(int port) : client(port, data.path()) { client.updateCatalogs(); }
    Cache(const Site& site, History history) : Cache(site.nginx.port()) { client.prepareAnew(history); }

    /// The server's folder under the data path.
    std::string folder() const { return std::filesystem::directory_iterator(data.path())->path(); }

    // Declared before the client, which is given its path, and therefore destroyed after it.
    const TempFolder data;
    const TradingClient client;
};

// The catalogs are fetched before the clock starts and the cache is destroyed after it stops, so
// the result covers preparing alone. The cache must be new each time, as prepareAnew throws unless
// every week's slice was downloaded.
double timePreparing(int port, History history)
{
    const Cache cache(port);
    // What earlier repetitions left unwritten would hold up this one's commits.
    sync();
    return secondsOf([&] { cache.client.prepareAnew(history); });
}

// A process's peak never falls, so each figure needs a process of its own. When that process fails
// it prints its message to stderr and no number to stdout, so the scan finds nothing and this
// throws.
double measurePeakMemory(const char* work, History history, const Site& site, const TempFolder& data)
{
    std::ostringstream command;
    command << "'" PEAK_MEMORY_PROGRAM "' " << work << ' ' << history.weeks << ' ' << site.nginx.port() << " '"
            << data.path() << "'";
    const std::unique_ptr<FILE, int (*)(FILE*)> output(popen(command.str().c_str(), "r"), pclose);
    double bytes = 0;
    if (!output || std::fscanf(output.get(), "%lf", &bytes) != 1)
        throw std::runtime_error("failed: " + command.str());
    return bytes;
}

// Only registers the work, which runs later and refers to the cache, so the cache must outlive the
// run. Receiving throws on a wrong count: 260 weeks of 7200 minutes must give 1,872,000 m1 or
// 124,800 m15 candles.
void addReceiving(Scoreboard& board, const Cache& cache)
{
    constexpr int kCalls = 5;
    constexpr std::size_t kRoomForASlice = 1 << 20;
    constexpr int kQuarterHour = 15;

    // The captures are filled at registration, which keeps the file search and the buffer's
    // allocation out of the timing.
    const auto& read = board.time("receive/read", kCalls,
                                  [files = findFiles(cache.data.path(), ".hst"),
                                   buffer = std::vector<char>(kRoomForASlice)]() mutable { readFiles(files, buffer); });
    const auto& m15 = board.time("receive/m15", kCalls, [&] { cache.client.receive(kFiveYears, kQuarterHour); });
    const auto& m1 = board.time("receive/m1", kCalls, [&] { cache.client.receive(kFiveYears, 1); });
    const auto& view = board.time("receive/read-view", kCalls, [folder = cache.folder()] {
        requireCount(buildFromReadView(folder, kFiveYears, kQuarterHour), kFiveYears.candles(kQuarterHour), "candles");
    });

    board.addRow({"receive all as m15", m15, "read() of the same files into a reused buffer", read, 3});
    board.addRow({"receive all as m1", m1, "the same", read, 5});
    board.addRow({"all as m15 from the read view and the builder alone", view, "the same", read, 3});
}

void addPreparing(Scoreboard& board, const Site& site)
{
    // Unpacking must give 260 entries, one for each week, or the benchmark ends with an exception.
    const auto& unpack = board.time("prepare/unpack", 1, [archives = findFiles(site.folder.path(), ".7z")] {
        requireCount(unpackArchives(archives), kFiveYears.weeks, "slices");
    });
    const auto& all =
        board.measure("prepare/all", Unit::Seconds, [&] { return timePreparing(site.nginx.port(), kFiveYears); });

    board.addRow({"prepare all into an empty cache, from nginx on loopback", all,
                  "one thread only unpacking the same archives with libarchive", unpack, 1});
}

void addSlowServer(Scoreboard& board, const Site& site)
{
    // Static because the lambda still uses it after this function has returned.
    static constexpr std::chrono::milliseconds kDelay{50};

    const auto& delayed = board.measure("slow-server/prepare", Unit::Seconds, [&] {
        test::ArchiveServer server(site.folder.path());
        server.misbehave(test::ArchiveServer::kAnyPath, test::Fault::delay(kDelay));
        return timePreparing(server.port(), kOneYear);
    });
    // 52 times 50 ms is 2.6 s, so the target of 0.25 allows 650 ms.
    const std::chrono::duration<double> delays = kOneYear.weeks * kDelay;
    const auto& oneByOne = board.constant("slow-server/delays", Unit::Seconds, delays.count());

    board.addRow({"prepare 52 slices when each answer is delayed by 50 ms", delayed, "52 times 50 ms", oneByOne, 0.25});
}

void addPreparingAgain(Scoreboard& board, const Site& site)
{
    // Returns the requests of the last run alone: clearing drops those for the catalogs and, with
    // two runs, those of the first prepare. It calls prepare and not prepareAnew, which would
    // throw when a second run downloads nothing.
    const auto requestsOfPrepare = [&](int number) {
        test::ArchiveServer server(site.folder.path());
        const Cache cache(server.port());
        for (int run = 0; run < number; ++run) {
            server.clearRequests();
            cache.client.prepare(kOneYear);
        }
        return static_cast<double>(server.requestCount());
    };
    // The callbacks copy the local lambda, which is gone by the time they run. The row's target of
    // 0 is met only if the second run sends no request.
    const auto& first = board.measure("again/first", Unit::Requests, [=] { return requestsOfPrepare(1); });
    const auto& second = board.measure("again/second", Unit::Requests, [=] { return requestsOfPrepare(2); });

    board.addRow({"prepare a current year again", second, "the first time", first, 0});
}

void addNewest(Scoreboard& board, const Cache& fiveYears, const Cache& fourWeeks)
{
    // The return type must stay a reference: a plain auto would return a copy, and the row would
    // refer to a temporary instead of the figure that later gets its median. The 300 candles span
    // 1500 minutes, which both caches hold.
    const auto time = [&](const char* name, const Cache& cache) -> const Scoreboard::Figure& {
        constexpr int kCalls = 200;
        constexpr int kCandles = 300;
        constexpr int kMinutesEach = 5;
        return board.time(name, kCalls, [&] { cache.client.receiveNewest(kCandles, kMinutesEach); });
    };
    board.addRow({"the newest 300 m5 candles from the five-year cache", time("newest/five-years", fiveYears),
                  "the same from a cache of four weeks", time("newest/four-weeks", fourWeeks), 1.2});
}

void addPeakMemory(Scoreboard& board, const Site& site, const Cache& cache)
{
    const auto add = [&](const std::string& doing, const std::function<double(History)>& peakOf) {
        // The bind stores copies of peakOf and the history, so the callback does not depend on
        // this call's parameters.
        const auto& five = board.measure("memory/" + doing + "/five-years", Unit::Bytes, std::bind(peakOf, kFiveYears));
        const auto& one = board.measure("memory/" + doing + "/one-year", Unit::Bytes, std::bind(peakOf, kOneYear));
        board.addRow({"peak memory, " + doing + " five years", five, "the same for one year", one, 1.2});
    };
    add("receiving", [&](History history) { return measurePeakMemory("receive", history, site, cache.data); });
    // The temporary folder lasts until measurePeakMemory has returned, and gives each process an
    // empty cache.
    add("preparing", [&](History history) { return measurePeakMemory("prepare", history, site, TempFolder()); });
}

// The site and the caches come first because the registered callbacks refer to them. The add
// functions fill the rows, RunSpecifiedBenchmarks does the measuring and reports to the board, and
// only then are there medians for the table.
void run()
{
    const Site site;
    const Cache fiveYears(site, kFiveYears);
    const Cache fourWeeks(site, kFourWeeks);

    Scoreboard board;
    addReceiving(board, fiveYears);
    addPreparing(board, site);
    addSlowServer(board, site);
    addPreparingAgain(board, site);
    addNewest(board, fiveYears, fourWeeks);
    addPeakMemory(board, site, fiveYears);
    benchmark::RunSpecifiedBenchmarks(&board);
    board.printTable(std::cout);
}

} // namespace
} // namespace ortivel::benchmarks

int main(int argc, char** argv)
try {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    ortivel::benchmarks::run();
    return EXIT_SUCCESS;
} catch (const std::exception& failure) {
    std::cerr << "Benchmarks: " << failure.what() << '\n';
    return EXIT_FAILURE;
}
