#pragma once

#include <filesystem>
#include <new>
#include <string>
#include <utility>

namespace ortivel {

/// Owns a file, or a folder with all that is in it, and deletes it in the end.
class TemporaryPath
{
public:
    explicit TemporaryPath(std::string path) : path_(std::move(path)) {}
    TemporaryPath(TemporaryPath&& other) noexcept : path_(std::exchange(other.path_, {})) {}

    ~TemporaryPath()
    {
        try {
            std::error_code ignored;
            if (!path_.empty())
                std::filesystem::remove_all(path_, ignored);
        } catch (const std::bad_alloc&) {
            // A leftover file is better than ending the host program.
        }
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace ortivel
