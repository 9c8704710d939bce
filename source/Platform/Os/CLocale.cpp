#include "Platform/Os/CLocale.h"

#include <clocale>
#include <cstdio>

namespace ortivel {

void formatInCLocale(std::span<char> buffer, const char* format, std::va_list arguments)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t hostLocale = uselocale(cLocale);
    if (std::vsnprintf(buffer.data(), buffer.size(), format, arguments) < 0)
        buffer.front() = '\0';
    uselocale(hostLocale);
}

} // namespace ortivel
