/*
 * Filters log lines by level, formats them and hands them to the client's logger, keeping its
 * exceptions from the caller.
 */
#include "Common/Logging/LoggerDecorator.h"

#include "Platform/Os/CLocale.h"

namespace ortivel {

void LoggerDecorator::writeLifecycle(const char* text) noexcept
{
    // Each line passes its own level check, so a logger with both levels on receives the text
    // twice.
    log(static_cast<int>(LogLevel::Lifecycle), text);
    log(static_cast<int>(LogLevel::Call), text);
}

void LoggerDecorator::logf(int level, const char* format, ...) noexcept
{
    if (!isEnabled(level))
        return;
    constexpr std::size_t kLineSize = 8192;
    // Kept on the stack, so logging needs no heap allocation here.
    char line[kLineSize];
    std::va_list arguments;
    va_start(arguments, format);
    formatInCLocale(line, format, arguments);
    va_end(arguments);
    forward(level, line);
}

void LoggerDecorator::log(int level, const char* text) noexcept
{
    if (isEnabled(level))
        forward(level, toLogArgument(text));
}

bool LoggerDecorator::isEnabled(int level) noexcept
{
    try {
        return inner_->isEnabled(level);
    } catch (...) {
        // A level whose check throws counts as off, and the line is dropped.
        return false;
    }
}

void LoggerDecorator::forward(int level, const char* text) noexcept
{
    try {
        inner_->log(level, text);
    } catch (...) {
        // A log that fails must not fail the work it describes.
    }
}

} // namespace ortivel
