#pragma once

#include <cstdarg>
#include <span>

namespace ortivel {

/// vsnprintf as the "C" locale does it, whatever locale the host program has set. A text too long is cut.
void formatInCLocale(std::span<char> buffer, const char* format, std::va_list arguments);

} // namespace ortivel
