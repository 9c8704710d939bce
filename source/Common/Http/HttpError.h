#pragma once

#include "Common/Errors/Error.h"
#include "Platform/Http/IHttpLoaderCallback.h"

namespace ortivel {

/// The client's error for a failed request, with the HTTP status as its subcode. Its code is `whenMissing` when the
/// server has no such file, and ErrorCode::HttpFailure otherwise.
inline ErrorPtr createHttpError(const netcourier::IError& error,
                                ErrorCode::Value whenMissing = ErrorCode::NotOnServer) noexcept
{
    try {
        const bool isMissing = error.getSystemError() == 0 && error.getHttpStatus() == netcourier::kHttpNotFound;
        return createError(error.getText(), isMissing ? whenMissing : ErrorCode::HttpFailure, error.getHttpStatus());
    } catch (...) {
        return createErrorFromException();
    }
}

} // namespace ortivel
