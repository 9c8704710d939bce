#pragma once

#include <stdexcept>

/// A broken precondition inside the library. The client sees it as a general error.
class AssertException : public std::logic_error
{
public:
    using std::logic_error::logic_error;

    static const char* getTypeName() { return "AssertException"; }
    static const wchar_t* getTypeNameW() { return L"AssertException"; }
};

namespace ortivel {

/// The text of a failure that has none of its own.
constexpr const char* kUnknownException = "Unknown exception";

[[noreturn]] void throwAssertException(const char* message = nullptr);

/// Throws an AssertException that names the place.
[[noreturn]] void throwAssertException(const char* function, const char* file, int line);

/// Throws an AssertException that names the caller, unless the condition holds.
inline void assertThat(bool condition, const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                       int line = __builtin_LINE())
{
    if (!condition)
        throwAssertException(function, file, line);
}

} // namespace ortivel
