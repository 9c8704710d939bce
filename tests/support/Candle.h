#pragma once

#include "support/Dates.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace ortivel::test {

/// A candle as a client receives it.
struct Candle
{
    double date = 0;
    /// Open, high, low, close and volume of the first price set, then of the second.
    std::array<double, 10> values{};

    bool operator==(const Candle&) const = default;
};

/// Newest first.
using Candles = std::vector<Candle>;

inline std::ostream& operator<<(std::ostream& out, const Candle& candle)
{
    out << show(candle.date);
    for (const double value : candle.values)
        out << ' ' << value;
    return out;
}

/// Empty when the series are equal; else where they first differ.
inline std::string firstDifference(const Candles& actual, const Candles& expected)
{
    const auto [got, wanted] = std::ranges::mismatch(actual, expected);
    if (got == actual.end() && wanted == expected.end())
        return "";
    std::ostringstream text;
    text << "candle " << got - actual.begin() << " of " << actual.size() << " (expected " << expected.size() << ")";
    if (got != actual.end())
        text << "\n  is       " << *got;
    if (wanted != expected.end())
        text << "\n  expected " << *wanted;
    return text.str();
}

} // namespace ortivel::test
