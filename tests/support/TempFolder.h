#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ortivel::test {

/// A new, empty folder that goes with all its content when the object does.
class TempFolder
{
public:
    TempFolder() : path_((std::filesystem::temp_directory_path() / "ortivel-XXXXXX").string())
    {
        if (!mkdtemp(path_.data()))
            throw std::runtime_error("cannot create " + path_);
        path_ += '/';
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    /// Ends in '/'.
    const std::string& path() const { return path_; }

    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::ssize(bytes));
    return bytes;
}

/// Creates or replaces the file, and the folders above it.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    if (!std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes)).flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace ortivel::test
