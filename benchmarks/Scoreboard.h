#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ortivel::benchmarks {

/// Registers measurements with Google Benchmark, hears their medians as its reporter, and sets each against its
/// baseline.
class Scoreboard final : public benchmark::ConsoleReporter
{
public:
    enum class Unit
    {
        Seconds,
        Bytes,
        Requests,
    };

    struct Figure
    {
        Unit unit;
        /// Nothing until it has been measured, which a filter may prevent.
        std::optional<double> median;
    };

    struct Row
    {
        std::string work;
        const Figure& figure;
        std::string baseline;
        const Figure& baselineFigure;
        /// The largest ratio that will do.
        double target;
    };

    Scoreboard() : ConsoleReporter(OO_None) {}

    /// The wall time of one call of `work`. A repetition takes the median of so many calls.
    const Figure& time(const std::string& name, int calls, std::function<void()> work);

    /// What `measure` returns, for work that has a setup to leave out or is not judged by its time.
    const Figure& measure(const std::string& name, Unit unit, std::function<double()> measure);

    /// A figure that is given rather than measured.
    const Figure& constant(const std::string& name, Unit unit, double value);

    void addRow(Row row) { rows_.push_back(std::move(row)); }

    /// Prints the rows that were measured, as Markdown.
    void printTable(std::ostream& out) const;

    void ReportRuns(const std::vector<Run>& runs) override;

private:
    std::map<std::string, Figure> figures_;
    std::vector<Row> rows_;
};

/// The wall time of the call.
double secondsOf(const std::function<void()>& work);

} // namespace ortivel::benchmarks
