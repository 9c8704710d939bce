#pragma once

#include "Common/Counting/Ref.h"
#include "Common/Logging/LogFormat.h"

#include <ortivel/TThreadSafeAddRefImpl.h>
#include <zqtool3/ILogger.h>

namespace ortivel {

enum class LogLevel
{
    /// Entries with their arguments, bars, and a notice before each final callback.
    Trace = 0,
    /// Calls and their results.
    Call = 10,
    /// Components and tasks coming and going.
    Lifecycle = 20,
    Failure = 40,
};

/// The one way to the client's logger. It formats a line only when its level is on, holds no lock, allocates nothing
/// and never throws. The logger is client code: do not write to it while holding a mutex.
class LoggerDecorator final : public TThreadSafeAddRefImpl<zqtool3::ILogger>
{
public:
    explicit LoggerDecorator(zqtool3::ILogger& inner) : inner_(retain(&inner)) {}

    /// Writes a line; see LogFormat for what it accepts. A null text reads "NULL", and a line too long is cut.
    template <class... Args>
    void write(LogLevel level, LogFormat<std::type_identity_t<Args>...> format, const Args&... args) noexcept
    {
        logf(static_cast<int>(level), format.text(), toLogArgument(args)...);
    }

    /// Announces a component's birth or end, for those who read lifecycles and for those who read calls.
    void writeLifecycle(const char* text) noexcept;

    bool isEnabled(LogLevel level) noexcept { return isEnabled(static_cast<int>(level)); }

    void logf(int level, const char* format, ...) noexcept override;
    void log(int level, const char* text) noexcept override;
    bool isEnabled(int level) noexcept override;

private:
    void forward(int level, const char* text) noexcept;

    const Ref<zqtool3::ILogger> inner_;
};

/// A bool as log lines spell it.
inline const char* toText(bool value)
{
    return value ? "true" : "false";
}

} // namespace ortivel
