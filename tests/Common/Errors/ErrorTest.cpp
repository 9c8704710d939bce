/*
 * Checks how thrown exceptions become error objects with a text, a code and a subcode, and how
 * such an object is handed to a client. A helper runs an action, catches what it throws and
 * converts it, so the cases can compare plain values.
 */
#include "Common/Errors/Error.h"

#include "Common/Errors/AssertException.h"

#include <gmock/gmock.h>

#include <functional>

namespace ortivel {
namespace {

// The conversion takes no exception as an argument, so it has to be called inside the catch block,
// where the current exception can still be reached. An action that throws nothing yields an error
// with its own text, so the comparison fails instead of meeting a null pointer.
ErrorPtr errorOf(const std::function<void()>& action, ErrorCode::Value otherwise = ErrorCode::General)
{
    try {
        action();
    } catch (...) {
        return createErrorFromException(otherwise);
    }
    return createError("nothing was thrown");
}

TEST(Error, DescribesWhateverWasThrown)
{
    const auto notFound = createError("gone", ErrorCode::NotOnServer, 404);
    const struct
    {
        ErrorPtr error;
        const char* text;
        // Written as numbers, so renumbering the enum fails here. An OrtivelException keeps its
        // own code, 7 in the second case, while other exceptions take the fallback that was passed
        // in.
        int code;
        int subCode;
    } cases[] = {
        {errorOf([] { throw OrtivelException("plain"); }), "plain", 9, -1},
        {errorOf([&] { throw OrtivelException(*notFound); }, ErrorCode::DatabaseBusy), "gone", 7, 404},
        {errorOf([] { throw std::out_of_range("standard"); }), "standard", 9, -1},
        {errorOf([] { throw std::out_of_range("standard"); }, ErrorCode::DatabaseBusy), "standard", 1, -1},
        {errorOf([] { throwAssertException(); }), "Unknown exception", 9, -1},
        {errorOf([] { throw 42; }), "Unknown exception", 9, -1},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.error->getText(), c.text);
        EXPECT_EQ(c.error->getCode(), c.code) << c.text;
        EXPECT_EQ(c.error->getSubCode(), c.subCode) << c.text;
    }
}

TEST(Error, AFailedAssertionNamesItsCaller)
{
    EXPECT_NO_THROW(assertThat(true));
    EXPECT_THAT(errorOf([] { assertThat(false); })->getText(),
                testing::MatchesRegex(
                    "Assert exception in function .+ in the file tests/Common/Errors/ErrorTest.cpp, line [0-9]+"));
}

TEST(Error, TheClientGetsOneReferenceAndOnlyWhenItAsks)
{
    const ErrorPtr error = createError("text");
    // A null receiver means the client wants no error, and the call must accept that.
    setError(nullptr, error);
    IError* received = nullptr;
    setError(&received, error);
    ASSERT_EQ(received, error.get());
    // One reference is left, the one held by error, so setError added exactly one for the client
    // to release.
    EXPECT_EQ(received->release(), 1);
}

} // namespace
} // namespace ortivel
