#pragma once

namespace zqtool3 {

/// The client's log. The library calls it on any of its threads, several at once, and holds a reference while it may.
///
/// Levels: 0 traces (every bar among them), 10 calls and results, 20 lifecycle, 40 failures.
class __attribute__((visibility("default"))) ILogger
{
public:
    /// Writes a printf-style line. The library formats its lines itself and hands them to log().
    virtual void logf(int level, const char* format, ...) = 0;

    /// Writes one finished line. The text is valid only during the call.
    virtual void log(int level, const char* text) = 0;

    /// Asked before each line; nothing is formatted for a level that is off.
    virtual bool isEnabled(int level) = 0;

    /// Adds a reference and returns the new count.
    virtual int addRef() = 0;

    /// Drops a reference and returns the new count.
    virtual int release() = 0;

protected:
    virtual ~ILogger() = default;
};

} // namespace zqtool3
