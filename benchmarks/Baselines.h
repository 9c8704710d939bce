#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace ortivel::benchmarks {

// What the library is compared with: the least that any program would have to do.

using Files = std::vector<std::filesystem::path>;

/// The files with this extension anywhere below the folder, by name.
Files findFiles(const std::string& folder, const std::string& extension);

/// Opens each file and read()s it to its end into the one buffer. Returns the number of bytes.
std::int64_t readFiles(const Files& files, std::span<char> buffer);

/// Unpacks each 7z archive on this thread, and stores nothing. Returns the number of entries.
int unpackArchives(const Files& archives);

} // namespace ortivel::benchmarks
