#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace ortivel {

/// What printf receives for an argument of a log line.
inline const char* toLogArgument(const char* text)
{
    return text ? text : "NULL";
}

inline const char* toLogArgument(const std::string& text)
{
    return text.c_str();
}

/// An object is shown by the low 32 bits of its address, as "%08X".
inline unsigned toLogArgument(const void* object)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(object));
}

inline int toLogArgument(int number)
{
    return number;
}

inline long long toLogArgument(std::int64_t number)
{
    return number;
}

inline double toLogArgument(double number)
{
    return number;
}

/// A printf format that compiles only when its conversions fit the arguments: "%s" a text, "%d" or "%i" an int, "%Ld"
/// or "%lld" a std::int64_t, "%f" a double and "%08X" a pointer.
template <class... Args>
class LogFormat
{
public:
    consteval LogFormat(const char* text) : text_(text)
    {
        std::string_view rest = text;
        (skipConversion<decltype(toLogArgument(std::declval<const Args&>()))>(rest), ...);
        if (rest.find('%') != std::string_view::npos)
            formatDoesNotFitItsArguments();
    }

    const char* text() const { return text_; }

private:
    template <class T>
    static constexpr void skipConversion(std::string_view& rest)
    {
        rest = rest.substr(rest.find('%'));
        rest = rest.substr(rest.find_first_not_of("%.0123456789"));
        const bool fits = std::is_same_v<T, const char*> ? rest.starts_with('s')
                          : std::is_same_v<T, unsigned>  ? rest.starts_with('X')
                          : std::is_same_v<T, double>    ? rest.starts_with('f')
                          : std::is_same_v<T, int>       ? rest.starts_with('d') || rest.starts_with('i')
                                                         : rest.starts_with("Ld") || rest.starts_with("lld");
        if (!fits)
            formatDoesNotFitItsArguments();
    }

    /// Not constexpr: reaching it is the compile error.
    static void formatDoesNotFitItsArguments() {}

    const char* text_;
};

} // namespace ortivel
