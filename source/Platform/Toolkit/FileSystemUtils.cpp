#include "Platform/Toolkit/FileSystemUtils.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace zqtool3::FileSystemUtils {
namespace {

bool isGone(int outcome, int* error)
{
    if (outcome == 0 || outcome == ENOENT)
        return true;
    if (error)
        *error = outcome;
    return false;
}

} // namespace

bool createDirectory(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return std::filesystem::is_directory(path, ignored);
}

bool deleteFile(const std::string& path, int* error)
{
    return isGone(unlink(path.c_str()) == 0 ? 0 : errno, error);
}

bool deleteDirectory(const std::string& path, int* error)
{
    std::error_code outcome;
    std::filesystem::remove_all(path, outcome);
    return isGone(outcome.value(), error);
}

} // namespace zqtool3::FileSystemUtils
