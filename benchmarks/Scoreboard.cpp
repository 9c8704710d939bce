/*
 * Registers callbacks as benchmarks and keeps a figure for each under its name, empty until
 * ReportRuns stores a median. Rows refer to these figures, so they can be added before the
 * measuring, and printTable has to come after it. The value travels from callback to reporter as a
 * benchmark counter.
 */
#include "Scoreboard.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <sstream>

namespace ortivel::benchmarks {
namespace {

constexpr const char* kFigureCounter = "figure";

std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// Seconds are shown as milliseconds, with more digits below one: 0.0004321 gives "0.432 ms" and
// 0.0123 gives "12.3 ms".
std::string show(Scoreboard::Unit unit, double value)
{
    constexpr double kMillisecond = 1e-3;
    constexpr double kMiB = 1 << 20;
    if (unit == Scoreboard::Unit::Seconds)
        return fixed(value / kMillisecond, value < kMillisecond ? 3 : 1) + " ms";
    return unit == Scoreboard::Unit::Bytes ? fixed(value / kMiB, 1) + " MiB" : fixed(value, 0) + " requests";
}

} // namespace

const Scoreboard::Figure& Scoreboard::time(const std::string& name, int calls, std::function<void()> work)
{
    return measure(name, Unit::Seconds, [calls, work = std::move(work)] {
        std::vector<double> times(calls);
        std::ranges::generate(times, [&] { return secondsOf(work); });
        std::ranges::sort(times);
        // The third of 5 sorted times, or for an even number the upper of the middle two. There
        // must be at least one call.
        return times[times.size() / 2];
    });
}

const Scoreboard::Figure& Scoreboard::measure(const std::string& name, Unit unit, std::function<double()> measure)
{
    const auto repetition = [unit, measure = std::move(measure)](benchmark::State& state) {
        for ([[maybe_unused]] const auto iteration : state) {
            const double value = measure();
            state.counters[kFigureCounter] = value;
            // Manual time is what the console shows; figures that are not times report 0 there and
            // live in the counter alone.
            state.SetIterationTime(unit == Unit::Seconds ? value : 0);
        }
    };
    benchmark::RegisterBenchmark(name.c_str(), repetition)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The reference stays valid as more figures are added, because a std::map does not move its
    // elements.
    return figures_[name] = {unit, std::nullopt};
}

const Scoreboard::Figure& Scoreboard::constant(const std::string& name, Unit unit, double value)
{
    return figures_[name] = {unit, value};
}

// With several repetitions only the median aggregate is stored, and the single runs are passed
// over. The lookup throws for a benchmark that was not registered through measure.
void Scoreboard::ReportRuns(const std::vector<Run>& runs)
{
    // A single repetition has no aggregates, and is its own median.
    for (const Run& run : runs) {
        if (run.aggregate_name == "median" || run.repetitions == 1)
            figures_.at(run.run_name.function_name).median = run.counters.at(kFigureCounter).value;
    }
    ConsoleReporter::ReportRuns(runs);
}

void Scoreboard::printTable(std::ostream& out) const
{
    out << "\n| work | measured | baseline | measured | ratio | target |\n|---|--:|---|--:|--:|---|\n";
    for (const auto& [work, figure, baseline, baselineFigure, target] : rows_) {
        if (!figure.median || !baselineFigure.median)
            continue;
        // The unrounded ratio is judged, so 1.204 prints as 1.20 and still misses a target of 1.2.
        const double ratio = *figure.median / *baselineFigure.median;
        out << "| " << work << " | " << show(figure.unit, *figure.median) << " | " << baseline << " | "
            << show(baselineFigure.unit, *baselineFigure.median) << " | " << fixed(ratio, 2) << " | at most " << target
            << (ratio <= target ? "" : ", **missed**") << " |\n";
    }
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace ortivel::benchmarks
