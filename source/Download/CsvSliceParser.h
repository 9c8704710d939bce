#pragma once

#include "Slices/SliceBarQuotes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text inside a slice's archive; docs/archive-format.md describes it.

namespace ortivel {

/// What the time differences of a text count.
enum class SliceTimeUnit
{
    Minutes,
    Seconds,
};

/// A hundred times the bars of a full week of minutes; it bounds the memory that a hostile text can claim.
constexpr std::size_t kMaxBarsInSlice = 1'000'000;

/// Replaces `bars` with those of the text, and returns the instrument that its header names: an empty one when it has
/// no header. Returns nothing, and `bars` means nothing, for an invalid text. Any bytes are safe to pass, and every
/// value of a parsed bar is finite.
std::optional<std::string> parseCsvSliceText(std::string_view text, SliceTimeUnit unit, SliceBarQuotes::Bars& bars);

/// The same for a file. One that cannot be read to its end is invalid.
std::optional<std::string> parseCsvSliceFile(const std::string& path, SliceTimeUnit unit, SliceBarQuotes::Bars& bars);

/// A finite number with a decimal point. It may have leading blanks, a sign and an exponent, and nothing after it.
std::optional<double> parseCsvDouble(std::string_view text);

/// Rounds the positive prices half up to so many decimals. Fewer than 0 or more than 15 change nothing.
void roundSliceQuotesPrices(SliceBarQuotes::Bars& bars, int digits);

} // namespace ortivel
