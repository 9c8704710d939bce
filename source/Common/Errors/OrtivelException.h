#pragma once

#include <ortivel/IError.h>

#include <stdexcept>
#include <string>

namespace ortivel {

/// The subcode of an error that has none.
constexpr int kNoSubCode = -1;

/// An expected failure, carrying the text and the codes that the client will see.
class OrtivelException : public std::runtime_error
{
public:
    explicit OrtivelException(const std::string& message, ErrorCode::Value code = ErrorCode::General,
                              int subCode = kNoSubCode)
        : std::runtime_error(message), code_(code), subCode_(subCode)
    {}

    explicit OrtivelException(IError& error)
        : OrtivelException(error.getText(), static_cast<ErrorCode::Value>(error.getCode()), error.getSubCode())
    {}

    const char* getMessage() const { return what(); }
    ErrorCode::Value getCode() const { return code_; }
    int getSubCode() const { return subCode_; }

private:
    ErrorCode::Value code_;
    int subCode_;
};

} // namespace ortivel
