#pragma once

#include "support/Dates.h"

namespace ortivel::benchmarks {

/// The newest weeks of the benchmarks' market, which has a bar for every minute from Sunday 17:00 to Friday 17:00.
/// Each week is one slice.
struct History
{
    static constexpr int kBarsPerWeek = 7200;
    static constexpr int kDaysPerWeek = 7;

    int weeks;

    double firstBar() const { return test::at("2024-12-29 17:00") - weeks * kDaysPerWeek; }
    static double lastBar() { return test::at("2024-12-27 16:59"); }
    int candles(int minutesEach) const { return weeks * kBarsPerWeek / minutesEach; }
};

constexpr History kFourWeeks{4};
constexpr History kOneYear{52};
constexpr History kFiveYears{260};

} // namespace ortivel::benchmarks
