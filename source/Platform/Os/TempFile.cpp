#include "Platform/Os/TempFile.h"

#include "Platform/Os/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace ortivel {
namespace {

std::string nextName(std::string_view prefix)
{
    // Processes begin far apart, so that they seldom try each other's names.
    constexpr unsigned kSpread = 40503;
    static std::atomic<std::uint16_t> number{static_cast<std::uint16_t>(static_cast<unsigned>(getpid()) * kSpread)};

    char suffix[sizeof "FFFF.TMP"];
    std::snprintf(suffix, sizeof suffix, "%04X.TMP", unsigned{number++});
    return std::string(prefix) + suffix;
}

} // namespace

std::string createTempFile(const std::string& folder, std::string_view prefix, std::error_code& error)
{
    for (int attempt = 0; attempt <= std::numeric_limits<std::uint16_t>::max(); ++attempt) {
        std::string path = std::filesystem::path(folder) / nextName(prefix);
        try {
            const FileDescriptor created(path, O_WRONLY | O_CREAT | O_EXCL);
            error.clear();
            return path;
        } catch (const std::system_error& e) {
            error = e.code();
            if (error != std::errc::file_exists)
                break;
        }
    }
    return {};
}

} // namespace ortivel
