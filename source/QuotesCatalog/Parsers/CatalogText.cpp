/*
 * Converts the texts of catalog attributes into integers, numbers, dates and CRCs. Integers,
 * numbers and dates must use up the whole text, or the result is empty, while the CRC reader takes
 * the digits at the start and gives a value in any case. The digits are read by std::from_chars,
 * which ignores the locale; the code around it adds what that function does not accept, such as a
 * plus sign or a "0x" prefix.
 */
#include "QuotesCatalog/Parsers/CatalogText.h"

#include "Platform/Os/CalendarTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ortivel {

namespace {

// On a mismatch the text stays untouched, so a caller can try one prefix after another.
bool skipPrefix(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

template <class T>
std::optional<T> parseWhole(std::string_view text)
{
    // from_chars() takes a minus but no plus, so the plus is removed first. Without the second
    // test "+-5" would then read as -5.
    if (skipPrefix(text, "+") && text.starts_with('-'))
        return std::nullopt;
    T value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // An empty text sets the error, and "12a" stops before the end; both are refused.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/// Takes an integer of exactly this width, and the separator after it, off the front of the text.
bool takeField(std::string_view& text, std::size_t width, std::string_view separator, int& field)
{
    if (text.size() < width)
        return false;
    const std::optional<int> value = parseCatalogInteger(text.substr(0, width));
    text.remove_prefix(width);
    field = value.value_or(0);
    return value && skipPrefix(text, separator);
}

} // namespace

// Only the first text is folded, so a capital in the second would never match.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCaseWord)
{
    return std::ranges::equal(text, lowerCaseWord, {},
                              [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
}

std::optional<int> parseCatalogInteger(std::string_view text)
{
    return parseWhole<int>(text);
}

std::optional<double> parseCatalogNumber(std::string_view text)
{
    const std::optional<double> value = parseWhole<double>(text);
    // from_chars() also reads "inf" and "nan", which must not pass as numbers.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<double> parseCatalogDate(std::string_view text)
{
    CalendarTime time;
    // Each call takes its field off the front, so the order is that of the text, and the first
    // failure ends the chain. "05.03.2015 14:30:07" gives day 5, month 3, year 2015, then 14, 30
    // and, from all that is left, 7.
    const bool isWellFormed = takeField(text, 2, ".", time.day) && takeField(text, 2, ".", time.month) &&
                              takeField(text, 4, " ", time.year) && takeField(text, 2, ":", time.hour) &&
                              takeField(text, 2, ":", time.minute) && takeField(text, text.size(), "", time.second);
    return isWellFormed ? systemTimeToVariantTime(time) : std::nullopt;
}

std::optional<double> parseOptionalCatalogDate(std::string_view text)
{
    // An empty text is a success with the value 0, unlike a malformed one, which gives no value.
    return text.empty() ? 0.0 : parseCatalogDate(text);
}

std::uint32_t parseCatalogCrc(std::string_view text)
{
    constexpr int kOctal = 8;
    constexpr int kDecimal = 10;
    constexpr int kHexadecimal = 16;

    // For a blank text the search returns npos, which min() cuts down to the text's length.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    const bool isNegative = !skipPrefix(text, "+") && skipPrefix(text, "-");
    // "17" is read as 17, "017" as octal 15 and "0x1F" as 31. The octal zero stays in the text, so
    // that "0" alone still has a digit.
    int base = text.starts_with('0') ? kOctal : kDecimal;
    if (skipPrefix(text, "0x") || skipPrefix(text, "0X"))
        base = kHexadecimal;

    std::uint32_t value = 0;
    // Checked before the sign, so a number too large gives the maximum even after a minus. Without
    // digits the value stays 0.
    if (std::from_chars(text.data(), text.data() + text.size(), value, base).ec == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint32_t>::max();
    // The negation wraps around in 32 bits: "-1" becomes 4294967295.
    return isNegative ? 0U - value : value;
}

} // namespace ortivel
