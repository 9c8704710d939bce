#pragma once

#include "Common/Counting/Ref.h"
#include "Common/Errors/OrtivelException.h"

#include <ortivel/IError.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <string>

namespace ortivel {

/// The library's IError. It never changes, so any thread may read or release it.
class Error final : public TThreadSafeAddRefImpl<IError>
{
public:
    explicit Error(std::string text, ErrorCode::Value code = ErrorCode::General, int subCode = kNoSubCode)
        : text_(std::move(text)), code_(code), subCode_(subCode)
    {}

    const char* getText() override { return text_.c_str(); }
    int getCode() override { return code_; }
    int getSubCode() override { return subCode_; }

private:
    const std::string text_;
    const int code_;
    const int subCode_;
};

using ErrorPtr = Ref<IError>;

ErrorPtr createError(std::string text, ErrorCode::Value code = ErrorCode::General, int subCode = kNoSubCode);

/// The error for the exception being handled; call it inside `catch (...)`. An OrtivelException keeps its codes, and
/// any other gets `otherwise`. It yields an error even when memory has run out.
ErrorPtr createErrorFromException(ErrorCode::Value otherwise = ErrorCode::General) noexcept;

/// Gives the client a reference on the error, when it asked for one.
void setError(IError** out, ErrorPtr error) noexcept;

} // namespace ortivel
