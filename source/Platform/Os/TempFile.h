#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace ortivel {

/// Creates an empty file with a name such as "TMP1A2B.TMP" (for the prefix "TMP") that no other thread or process is
/// given while it exists, and returns its path. The caller deletes it. On failure the path is empty and `error` holds
/// the system's error number: ENOENT or ENOTDIR when `folder` is none.
std::string createTempFile(const std::string& folder, std::string_view prefix, std::error_code& error);

} // namespace ortivel
