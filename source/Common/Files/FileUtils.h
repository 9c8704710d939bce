#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ortivel {

/// 0 for a missing file. Any other failure throws OrtivelException: AccessDenied, with the system's error as subcode.
std::int64_t getFileSize(const std::string& path);

/// The name of the first entry that is not a folder. Throws OrtivelException when there is none, the folder is missing
/// or it cannot be read.
std::string findFirstFileName(const std::string& directory);

/// The path up to and including its last '/'; empty when it has none.
std::string getFileDirectory(std::string_view path);

/// The last name, with its extension, of the path's absolute form.
std::string getFileName(std::string_view path);

/// The absolute form, without "." and ".."; empty when none can be made. The path need not exist.
std::string getFullPath(std::string_view path);

/// Appends '/', unless the path is empty or already ends in '/' or '\'.
std::string withTrailingBackslash(std::string_view path);

/// Takes code points as well as UTF-16 surrogate pairs; what is neither becomes U+FFFD. Empty for null.
std::string wideToUtf8(const wchar_t* text);

/// Narrow texts are UTF-8 already on this platform.
inline std::string ansiToUtf8(std::string_view text)
{
    return std::string(text);
}

/// first + "_" + second without any '/' or '\': "EUR/USD" and "m1" give "EURUSD_m1".
std::string makeFileName(std::string_view first, std::string_view second);

} // namespace ortivel
