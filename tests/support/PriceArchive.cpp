/*
 * Writes a price archive to disk as a server would publish it, and makes up the bars to fill it.
 * addBars() sorts bars into slice files by date and marks each slice it touches as changed.
 * publish() turns the changed slices into delta-coded text, packs them with 7zz on several
 * threads, and then writes the catalogs from the results. A slice's empty crc is the shared sign
 * that it needs packing. pack7z(), sliceText() and randomWalk() also work by themselves, without a
 * PriceArchive.
 */
#include "support/PriceArchive.h"

#include "support/Dates.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <functional>
#include <future>
#include <random>
#include <thread>

namespace ortivel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kSecondsPerDay = 86400;

// Rounds because most times of day have no exact double. Comparing and subtracting whole seconds
// avoids the error that dates would carry.
std::chrono::seconds toSeconds(double date)
{
    return std::chrono::seconds(std::llround(date * kSecondsPerDay));
}

double toDate(std::chrono::seconds time)
{
    return static_cast<double>(time.count()) / kSecondsPerDay;
}

/// The time since the last Saturday 00:00; day 0 of the dates is a Saturday.
std::chrono::seconds timeOfWeek(std::chrono::seconds time)
{
    return time % std::chrono::weeks(1);
}

std::string serverDate(double date)
{
    return show(date, "%d.%m.%Y %H:%M:%S");
}

std::string decimal(double value)
{
    std::array<char, 32> text{};
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

std::string attribute(const std::string& name, const std::string& value)
{
    std::string text = ' ' + name + "=\"";
    // Writes the characters that would break a quoted XML value as numeric references, so '&'
    // becomes "&#38;".
    for (const char c : value)
        text += c == '&' || c == '<' || c == '"' ? "&#" + std::to_string(c) + ';' : std::string(1, c);
    return text + '"';
}

// Slashes are dropped so that the name stays one folder: "EUR/USD" and "Bid" give
// "/pricearchive/EURUSD_Bid/".
std::string streamPath(const std::string& instrument, const std::string& priceStream)
{
    std::string name = instrument + '_' + priceStream;
    std::erase_if(name, [](char c) { return c == '/' || c == '\\'; });
    return "/pricearchive/" + name + '/';
}

// Minute slices follow trading weeks. Saturday 2015-03-14 17:00 plus 31 hours is Monday 2015-03-16
// 00:00, in ISO week 12, so the file is "2015/12.7z"; a minute earlier it is "2015/11.7z". The
// year has to be the ISO one: Monday 2014-12-29 already belongs to "2015/1.7z".
std::string sliceFileName(const std::string& timeframe, double date)
{
    // From Saturday 17:00 it is 31 hours to the Monday on which the ISO week begins.
    if (timeframe == "m1")
        return show(toDate(toSeconds(date) + 31h), "%G/%-V.7z");
    if (timeframe == "H1")
        return show(date, "%Y.7z");
    static const std::map<std::string, std::string> kWholeHistory = {
        {"D1", "daily.7z"}, {"W1", "weekly.7z"}, {"M1", "monthly.7z"}};
    // Throws std::out_of_range for a timeframe that is not listed.
    return kWholeHistory.at(timeframe);
}

/// Sorts by date and keeps, of the bars of one date, the one that came last.
void sortKeepingLatest(ArchiveBars& bars)
{
    const auto time = [](const ArchiveBar& bar) { return toSeconds(bar.date); };
    // Stable, so that bars of one date stay in the order in which they were added.
    std::ranges::stable_sort(bars, {}, time);
    const auto same = [&](const ArchiveBar& a, const ArchiveBar& b) { return time(a) == time(b); };
    // Walking backwards, unique() keeps the last added bar of each date and gathers the kept ones
    // at the end of the vector; what is left in front is erased. Dates 1, 2a, 2b, 3 end as 1, 2b,
    // 3.
    bars.erase(bars.begin(), std::unique(bars.rbegin(), bars.rend(), same).base());
}

// The rename swaps the whole file in one step, so a reader gets the old bytes or the new ones, not
// a half-written file.
void replaceFile(const std::string& path, std::string_view bytes)
{
    writeFile(path + ".new", bytes);
    fs::rename(path + ".new", path);
}

void run7zz(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "7zz");
    std::vector<char*> argv;
    // argv points into the strings, so `arguments` must not change from here until the child is
    // started. No shell is involved, and names reach 7zz unaltered.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    // A status other than 0 covers both a failing exit code and death by a signal.
    if (error != 0 || waitpid(child, &status, 0) != child || status != 0)
        throw std::runtime_error("7zz is missing or failed");
}

// Both ends are dates of bars, so the end is inclusive.
struct DateRange
{
    double start;
    double end;

    std::string attributes() const
    {
        return attribute("start-date", serverDate(start)) + attribute("end-date", serverDate(end));
    }
};

// Needs bars that are sorted and not empty. Slices meet this once packed, since a slice is created
// only along with its first bar. A range of days 3 to 5 widened by bars of days 1 to 4 becomes 1
// to 5.
void widen(std::optional<DateRange>& range, const ArchiveBars& bars)
{
    const DateRange added{bars.front().date, bars.back().date};
    range = range ? DateRange{std::min(range->start, added.start), std::max(range->end, added.end)} : added;
}

} // namespace

PriceArchive::PriceArchive(std::string folder) : folder_(std::move(folder)) {}

PriceArchive& PriceArchive::addInstrument(const std::string& instrument, const std::string& priceStream, int precision)
{
    streams_.push_back({instrument, priceStream, precision, {}});
    return *this;
}

PriceArchive& PriceArchive::addBars(const std::string& instrument, const std::string& priceStream,
                                    const std::string& timeframe, const ArchiveBars& bars)
{
    const auto stream = std::ranges::find_if(
        streams_, [&](const Stream& s) { return s.instrument == instrument && s.name == priceStream; });
    if (stream == streams_.end())
        throw std::invalid_argument("add the instrument before its bars: " + instrument + ' ' + priceStream);

    for (const ArchiveBar& bar : bars) {
        SliceFile& file = stream->filesByName[sliceFileName(timeframe, bar.date)];
        file.timeframe = timeframe;
        file.bars.push_back(bar);
        // Marks the slice as changed; slices that get no new bars keep their crc and are not
        // packed again.
        file.crc.reset();
    }
    return *this;
}

PriceArchive& PriceArchive::setExpiry(double date)
{
    expiry_ = date;
    return *this;
}

// The order matters: packing sets the crcs that the quotes catalogs list, and the main catalog
// comes last, when the files it leads to are in place.
void PriceArchive::publish()
{
    packChangedSlices();
    std::string symbols = "<symbols" + expiryAttribute() + ">\n";
    for (const Stream& stream : streams_) {
        replaceFile(folder_ + quotesCatalogPath(stream.instrument, stream.name), quotesCatalog(stream));
        symbols += symbolElement(stream);
    }
    replaceFile(folder_ + kCatalogPath, symbols + "</symbols>\n");
}

std::string PriceArchive::slicePath(const std::string& instrument, const std::string& priceStream,
                                    const std::string& timeframe, double date)
{
    return streamPath(instrument, priceStream) + sliceFileName(timeframe, date);
}

std::string PriceArchive::quotesCatalogPath(const std::string& instrument, const std::string& priceStream)
{
    return streamPath(instrument, priceStream) + "catalog.xml";
}

// Makes one job for each slice without a crc. A job touches only its own slice, and the maps do
// not change meanwhile, so the jobs need no lock.
void PriceArchive::packChangedSlices()
{
    std::vector<std::function<void()>> jobs;
    for (Stream& stream : streams_) {
        for (auto& entry : stream.filesByName) {
            if (entry.second.crc)
                continue;
            const std::string path = folder_ + streamPath(stream.instrument, stream.name) + entry.first;
            jobs.emplace_back([&stream, &file = entry.second, path] {
                sortKeepingLatest(file.bars);
                const std::string text = sliceText(stream.instrument, stream.precision, file.bars);
                replaceFile(path, pack7z({{"bars.csv", text}}));
                // Computed from the text before packing, so it changes with the bars and not with
                // the compression. It is set last: if packing throws, the slice still counts as
                // changed for the next publish().
                file.crc = static_cast<std::uint32_t>(std::hash<std::string>()(text));
            });
        }
    }

    std::atomic<std::size_t> next = 0;
    // No more workers than jobs: 3 jobs on 8 hardware threads get 3 workers. The +1 also keeps one
    // worker where hardware_concurrency() returns 0.
    std::vector<std::future<void>> workers(std::min<std::size_t>(jobs.size(), std::thread::hardware_concurrency() + 1));
    for (auto& worker : workers) {
        worker = std::async(std::launch::async, [&] {
            // The atomic counter hands each job to exactly one worker, and a worker stops when the
            // numbers run past the end.
            for (std::size_t job = next++; job < jobs.size(); job = next++)
                jobs[job]();
        });
    }
    // get() rethrows what a job threw. The other futures then wait for their threads on
    // destruction, while `jobs` and `next`, declared earlier, still exist.
    for (auto& worker : workers)
        worker.get();
}

std::string PriceArchive::expiryAttribute() const
{
    return expiry_ ? attribute("expired", serverDate(*expiry_)) : "";
}

std::string PriceArchive::quotesCatalog(const Stream& stream) const
{
    std::string text = "<files" + expiryAttribute() + ">\n";
    // value() throws for a slice that is not packed yet, so packChangedSlices() has to run first.
    for (const auto& [name, file] : stream.filesByName)
        text += "  <file" + attribute("name", name) + attribute("crc", std::to_string(file.crc.value())) + "/>\n";
    return text + "</files>\n";
}

std::string PriceArchive::symbolElement(const Stream& stream)
{
    std::optional<DateRange> all;
    std::map<std::string, std::optional<DateRange>> timeframes = {{"m1", {}}, {"H1", {}}};
    for (const auto& [name, file] : stream.filesByName) {
        widen(all, file.bars);
        widen(timeframes[file.timeframe], file.bars);
    }
    // A stream without bars still needs dates to list, so it gets a fixed day as both start and
    // end.
    const DateRange whole = all.value_or(DateRange{at("2000-01-01"), at("2000-01-01")});

    std::string text = "  <symbol" + attribute("name", stream.instrument) + attribute("price-stream", stream.name) +
                       whole.attributes() + attribute("contract-currency", "USD") +
                       attribute("precision", std::to_string(stream.precision)) +
                       attribute("point-size", decimal(1 / std::pow(10, stream.precision - 1))) +
                       attribute("instrument-type", "1") + attribute("base-unit-size", "1000") +
                       attribute("contract-multiplier", "1") + ">\n    <timeframes>\n";
    for (const auto& [name, range] : timeframes)
        text += "      <timeframe" + attribute("name", name) + range.value_or(whole).attributes() + "/>\n";
    return text + "    </timeframes>\n  </symbol>\n";
}

// Works in a temporary folder: stages the entries as files, packs them, renames them inside the
// archive and reads the result back. Staging lets an entry have a name that the file system would
// refuse or place elsewhere.
std::string pack7z(const std::vector<ArchiveEntry>& entries, const std::vector<std::string>& switches)
{
    // The entries are packed under harmless names that keep their order, and renamed inside the archive.
    constexpr std::size_t kFirstNumber = 1'000'000;
    const TempFolder folder;
    const std::string archive = folder / "archive.bin";
    // Links are stored as links and not followed. One thread and no modification times keep the
    // bytes from depending on when and how the packing ran.
    std::vector<std::string> add = {"a", "-snl", "-mmt=1", "-mtm=off"};
    add.insert(add.end(), switches.begin(), switches.end());
    add.insert(add.end(), {archive, folder / "entries/*"});
    // After "--" an entry name that begins with '-' is not taken for a switch.
    std::vector<std::string> rename = {"rn", "--", archive};

    fs::create_directory(folder / "entries");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ArchiveEntry& entry = entries[i];
        const std::string staged = std::to_string(kFirstNumber + i);
        const std::string path = folder / ("entries/" + staged);
        const bool isFolder = entry.name.ends_with('/');
        if (isFolder)
            fs::create_directory(path);
        else if (entry.isLink)
            fs::create_symlink(entry.content, path);
        else
            writeFile(path, entry.content);
        rename.insert(rename.end(), {staged, entry.name.substr(0, entry.name.size() - (isFolder ? 1 : 0))});
    }

    run7zz(add);
    // Without entries there are no pairs of names to give to the rename command.
    if (!entries.empty())
        run7zz(rename);
    return readFile(archive);
}

// Each line holds the time step and the change of the bid open since the line before, then the
// other prices relative to this bar's bid open, in points. With precision 5, opens of 1.10000 and
// 1.10010 a minute apart start the lines with "0;110000" and "1;10"; a high of 1.10020 in the
// second bar is written as 10.
std::string sliceText(const std::string& instrument, int precision, std::span<const ArchiveBar> bars,
                      std::chrono::seconds timeUnit)
{
    const double pointsPerUnit = std::pow(10, precision);
    const auto points = [&](double price) { return std::llround(price * pointsPerUnit); };
    // The header carries the first bar's date, so the first time step is 0.
    const double base = bars.empty() ? at("2000-01-01") : bars.front().date;

    std::string text = "HDR;" + instrument + ";0;0;" + decimal(10 / pointsPerUnit) + ';' + serverDate(base) + "\r\n";
    std::chrono::seconds previousTime = toSeconds(base);
    long long previousOpen = 0;
    for (const ArchiveBar& bar : bars) {
        const long long open = points(bar.bid.open);
        const auto addPrices = [&](std::initializer_list<double> prices) {
            for (const double price : prices)
                text.append(1, ';').append(std::to_string(points(price) - open));
        };
        const auto steps = (toSeconds(bar.date) - previousTime) / timeUnit;
        text += std::to_string(steps) + ';' + std::to_string(open - previousOpen);
        addPrices({bar.bid.high, bar.bid.low, bar.bid.close, bar.ask.open, bar.ask.high, bar.ask.low, bar.ask.close});
        text += ';' + decimal(bar.volume);
        if (const auto& tick = bar.firstTick)
            addPrices({tick->bidOpen, tick->bidHigh, tick->bidLow, tick->askOpen, tick->askHigh, tick->askLow});
        text += "\r\n";
        // Advances by what was written, not to the bar's own time, so rounding does not add up.
        // With minutes as the unit, bars at 0, 90 and 180 seconds give steps 0, 1 and 2, and the
        // last one is exact again.
        previousTime += steps * timeUnit;
        previousOpen = open;
    }
    return text;
}

ArchiveBars randomWalk(double from, double to, const RandomWalk& walk)
{
    constexpr long long kStartPoints = 100'000;
    constexpr long long kFloorPoints = 1'000;
    constexpr long long kMinSpread = 10;

    // The engine's output is the same everywhere; that of the standard distributions is not.
    std::mt19937 engine(walk.seed);
    const auto below = [&](unsigned limit) { return static_cast<long long>(engine() % limit); };
    // Draws a limit first and then a number below it, which favours small results; the range is
    // still 0 to limit - 1.
    const auto mostlySmall = [&](unsigned limit) { return below(static_cast<unsigned>(below(limit)) + 1); };
    const auto price = [pointsPerUnit = std::pow(10, walk.precision)](long long points) {
        return static_cast<double>(points) / pointsPerUnit;
    };

    ArchiveBars bars;
    // A `from` after `to` would give a negative size, hence the lower bound of 0.
    bars.reserve(std::max<long long>((toSeconds(to) - toSeconds(from)) / walk.step + 1, 0));
    long long open = kStartPoints;
    long long askOpen = open + kMinSpread;
    for (std::chrono::seconds time = toSeconds(from); time < toSeconds(to); time += walk.step) {
        // Seven hours on, Friday 17:00 becomes Saturday 00:00, so the first 48 hours of the
        // shifted week end at Sunday 17:00.
        const bool isWeekend = timeOfWeek(time + 7h) < 48h;
        if (walk.skipWeekends && isWeekend)
            continue;

        const long long move = mostlySmall(40);
        // The floor keeps prices positive: the lowest possible low is 1,000 - 2 - 15 = 983 points.
        const long long close = std::max(below(2) == 0 ? open + move : open - move, kFloorPoints);
        // The first tick lies within two points of the open, so a candle that starts with it
        // differs slightly from one that starts at the previous close.
        const long long tick = open + below(5) - 2;
        const long long tickHigh = std::max(tick, close) + mostlySmall(16);
        const long long tickLow = std::min(tick, close) - mostlySmall(16);
        const long long spread = kMinSpread + mostlySmall(6);

        ArchiveBar& bar = bars.emplace_back();
        bar.date = toDate(time);
        bar.bid = {price(open), price(std::max(open, tickHigh)), price(std::min(open, tickLow)), price(close)};
        bar.ask = {price(askOpen), price(std::max(askOpen, tickHigh + spread)),
                   price(std::min(askOpen, tickLow + spread)), price(close + spread)};
        bar.volume = static_cast<double>(1 + mostlySmall(400));
        // The tick's numbers are drawn in either case, so this flag does not alter the other
        // prices of the walk.
        if (walk.withFirstTick) {
            bar.firstTick =
                ArchiveBar::FirstTick{price(tick),          price(tickHigh),          price(tickLow),
                                      price(tick + spread), price(tickHigh + spread), price(tickLow + spread)};
        }
        open = close;
        // The next ask opens with this bar's spread, just as its bid opens at this bar's close.
        askOpen = close + spread;
    }
    return bars;
}

} // namespace ortivel::test
