#pragma once

#include "Common/Files/WinFile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ortivel {

/// Writes a download to a file, piece by piece. Failures are thrown as OrtivelException with the cause as its text.
class IFileSaver
{
public:
    virtual ~IFileSaver() = default;

    /// Creates or empties the file, and keeps it from all others until close().
    virtual void open(const std::string& path) = 0;
    virtual void write(std::string_view bytes) = 0;
    virtual std::size_t getWrittenSize() const = 0;
    virtual void close() = 0;

    /// Also after close().
    virtual const std::string& getPath() const = 0;
};

class FileSaver final : public IFileSaver
{
public:
    /// A thousand times the archive of a week of minute bars; it keeps an endless answer from filling the disk.
    static constexpr std::size_t kMaxSize = 64 << 20;

    void open(const std::string& path) override;
    void write(std::string_view bytes) override;
    std::size_t getWrittenSize() const override { return writtenSize_; }
    void close() override { file_.close(); }
    const std::string& getPath() const override { return path_; }

private:
    std::string describeWriteFailure() const;

    WinFile file_;
    std::string path_;
    std::size_t writtenSize_ = 0;
};

} // namespace ortivel
