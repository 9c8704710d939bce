/*
 * Parses arbitrary bytes as slice text, once per time unit, and checks that the bars hold only
 * finite values after rounding.
 */
#include "Fuzzer.h"

#include "Download/CsvSliceParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

void ortivel::fuzz::tryInput(std::string_view bytes)
{
    constexpr int kPrecision = 5;
    for (const SliceTimeUnit unit : {SliceTimeUnit::Minutes, SliceTimeUnit::Seconds}) {
        SliceBarQuotes::Bars bars;
        if (!parseCsvSliceText(bytes, unit, bars))
            continue;
        roundSliceQuotesPrices(bars, kPrecision);
        for (const SliceBar& bar : bars) {
            // Viewing the bar as an array covers all its fields without naming them; the cast
            // compiles only while the bar's size is a whole number of doubles.
            const auto values = std::bit_cast<std::array<double, sizeof bar / sizeof(double)>>(bar);
            require(std::ranges::all_of(values, [](double value) { return std::isfinite(value); }),
                    "every value of a bar is finite");
        }
    }
}
