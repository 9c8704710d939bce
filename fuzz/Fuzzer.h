#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ortivel::fuzz {

/// What each fuzzer defines. A crash, a sanitizer's report and an exception that gets out are findings.
void tryInput(std::string_view bytes);

/// So is a broken promise.
inline void require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

} // namespace ortivel::fuzz

// NOLINTNEXTLINE(misc-definitions-in-headers): a fuzzer is one source file.
extern "C" int LLVMFuzzerTestOneInput(const char* bytes, std::size_t size)
{
    ortivel::fuzz::tryInput({bytes, size});
    return 0;
}
