#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ortivel {

// The values in the attributes of the server's catalogs. Nothing here depends on the locale.

/// Whether the text is the lower-case word, in any mix of ASCII cases.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCaseWord);

/// The whole text as a decimal integer, which may have a sign.
std::optional<int> parseCatalogInteger(std::string_view text);

/// The whole text as a finite decimal number, which may have a sign and an exponent.
std::optional<double> parseCatalogNumber(std::string_view text);

/// The OLE date of "dd.mm.yyyy hh:mi:ss". Only the seconds may have another number of digits.
std::optional<double> parseCatalogDate(std::string_view text);

/// The same, with 0 for an empty text.
std::optional<double> parseOptionalCatalogDate(std::string_view text);

/// The number at the start of the text, as strtoul() with base 0 reads it into 32 bits: 0 without any digit, and the
/// largest value for one too large.
std::uint32_t parseCatalogCrc(std::string_view text);

} // namespace ortivel
