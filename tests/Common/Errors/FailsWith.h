#pragma once

#include "Common/Errors/OrtivelException.h"

#include <gmock/gmock.h>

namespace ortivel::test {

/// Matches a callable that throws exactly this OrtivelException. It is called a second time when it does not.
inline auto failsWith(const std::string& text, ErrorCode::Value code, int subCode = kNoSubCode)
{
    using testing::Property;
    return testing::Throws<OrtivelException>(
        testing::AllOf(Property("text", &OrtivelException::getMessage, testing::StrEq(text)),
                       Property("code", &OrtivelException::getCode, code),
                       Property("subcode", &OrtivelException::getSubCode, subCode)));
}

} // namespace ortivel::test
