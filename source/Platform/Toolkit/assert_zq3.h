#pragma once

#include <stdexcept>

namespace assert_zq3 {

/// Throws std::logic_error for a null pointer, with `text` when there is one.
inline void isNotNull(const void* pointer, const char* text = nullptr)
{
    if (!pointer)
        throw std::logic_error(text ? text : "Unexpected null pointer");
}

} // namespace assert_zq3
