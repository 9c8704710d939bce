#pragma once

#include <clocale>

namespace ortivel {

/// While it lives, C libraries called on this thread take UTF-8 for the character set, whatever locale the host program
/// has set. On a system without "C.UTF-8" it changes nothing.
class ScopedUtf8Locale
{
public:
    ScopedUtf8Locale() : hostLocale_(uselocale(utf8Locale())) {}
    ~ScopedUtf8Locale() { uselocale(hostLocale_); }

    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    static locale_t utf8Locale()
    {
        static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return locale;
    }

    const locale_t hostLocale_;
};

} // namespace ortivel
