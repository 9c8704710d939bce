#pragma once

#include <ortivel/TThreadSafeAddRefImpl.h>
#include <zqtool3/ILogger.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace ortivel::test {

/// A client's logger that keeps its lines as "40 text". It lives on the stack, and must outlive its users.
class RecordingLogger final : public TThreadSafeAddRefImpl<zqtool3::ILogger>
{
public:
    explicit RecordingLogger(int lowestLevel = 0) : lowestLevel_(lowestLevel) {}

    void logf(int, const char*, ...) override { throw std::logic_error("the library formats its lines itself"); }

    void log(int level, const char* text) override
    {
        const std::lock_guard lock(mutex_);
        lines_.push_back(std::to_string(level) + ' ' + text);
    }

    bool isEnabled(int level) override { return level >= lowestLevel_; }

    std::vector<std::string> lines() const
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    const int lowestLevel_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace ortivel::test
