#pragma once

#include "Common/Errors/Error.h"
#include "Common/Locking/GlobalLockGuard.h"
#include "Common/Logging/LoggerDecorator.h"

#include <optional>

namespace ortivel {

// The frame of a public method: checking what the client passed, taking the cache lock, and turning whatever is thrown
// into a log line and an IError.

/// A failure of the frame's own checks, which the log tells from an exception further down.
class Refusal : public OrtivelException
{
public:
    using OrtivelException::OrtivelException;
};

/// A writer of the failure line `format`, whose last "%s" is the failure's text.
template <class... Args>
auto failureLine(LoggerDecorator& logger, LogFormat<std::type_identity_t<Args>..., const char*> format, Args... args)
{
    return [&logger, format, args...](const char* text) { logger.write(LogLevel::Failure, format, args..., text); };
}

/// For a failure that has no line.
inline void noLine(const char* /*text*/) {}

/// The result of `body`. If that throws: nothing, the error stored through `error`, and one of the two lines written.
template <class RefusalLine, class ExceptionLine, class Body>
auto publicCall(IError** error, RefusalLine refusalLine, ExceptionLine exceptionLine, Body body) noexcept
    -> std::optional<decltype(body())>
{
    ErrorPtr failure;
    try {
        return body();
    } catch (const Refusal&) {
        failure = createErrorFromException();
        refusalLine(failure->getText());
    } catch (...) {
        failure = createErrorFromException();
        exceptionLine(failure->getText());
    }
    setError(error, std::move(failure));
    return std::nullopt;
}

/// The same for a body that returns a Ref: the client gets its reference, or null.
template <class RefusalLine, class ExceptionLine, class Body>
auto* publicCreate(IError** error, RefusalLine refusalLine, ExceptionLine exceptionLine, Body body) noexcept
{
    auto created = publicCall(error, refusalLine, exceptionLine, body);
    return created ? created->detach() : nullptr;
}

/// For the operations that promise to empty the client's variable first.
inline void clearError(IError** error)
{
    if (error)
        *error = nullptr;
}

/// Refuses null and the empty text.
std::string requireText(const char* text);

/// Null counts as empty.
std::string optionalText(const char* text);

/// Refuses NaN and what lies outside the calendar.
double requireDate(double date);

/// The cache's read lock for a query, or a Refusal.
GlobalLockGuard lockForQuery(IGlobalLock& lock);

} // namespace ortivel
