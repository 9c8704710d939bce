/*
 * Turns the exception being handled into a counted error object for the client. It is thrown again
 * inside a helper so that the catch clauses can sort it by type. If building the error throws as
 * well, a static object that needs no memory is given out instead.
 */
#include "Common/Errors/Error.h"

#include "Common/Errors/AssertException.h"

namespace ortivel {

namespace {

/// Stands in when there is no memory for an Error. It is not counted.
class OutOfMemoryError final : public IError
{
public:
    // The fixed count means that release() never deletes this object, which is static.
    int addRef() override { return 1; }
    int release() override { return 1; }
    const char* getText() override { return "std::bad_alloc"; }
    int getCode() override { return ErrorCode::General; }
    int getSubCode() override { return kNoSubCode; }
};

ErrorPtr describeCurrentException(ErrorCode::Value otherwise)
{
    try {
        // With no exception being handled, this would end the process through std::terminate.
        throw;
    } catch (const OrtivelException& exception) {
        return createError(exception.getMessage(), exception.getCode(), exception.getSubCode());
    } catch (const std::exception& exception) {
        return createError(exception.what(), otherwise);
    } catch (...) {
        return createError(kUnknownException, otherwise);
    }
}

} // namespace

ErrorPtr createError(std::string text, ErrorCode::Value code, int subCode)
{
    return makeRef<Error>(std::move(text), code, subCode);
}

ErrorPtr createErrorFromException(ErrorCode::Value otherwise) noexcept
{
    try {
        return describeCurrentException(otherwise);
    } catch (...) {
        static OutOfMemoryError outOfMemory;
        return retain<IError>(&outOfMemory);
    }
}

void setError(IError** out, ErrorPtr error) noexcept
{
    // When the client passed no place for it, the error's reference is dropped as the parameter is
    // destroyed.
    if (out)
        *out = error.detach();
}

} // namespace ortivel
