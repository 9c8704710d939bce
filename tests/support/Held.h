#pragma once

#include <ortivel/ortivel.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace ortivel::test {

struct Releaser
{
    void operator()(IAddRef* object) const { object->release(); }
};

/// Owns the reference that the library handed out.
template <class T>
using Held = std::unique_ptr<T, Releaser>;

template <class T>
Held<T> hold(T* object)
{
    return Held<T>(object);
}

/// A copy of an IError.
struct Failure
{
    int code = -1;
    std::string text{};
    int subCode = -1;

    static Failure of(IError& error) { return {error.getCode(), error.getText(), error.getSubCode()}; }

    bool operator==(const Failure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Failure& failure)
{
    return out << failure.code << '/' << failure.subCode << ' ' << failure.text;
}

/// Pass it where an `IError**` goes; take() then tells what came, or gives Failure{}.
class ErrorOut
{
public:
    ErrorOut() = default;
    ErrorOut(const ErrorOut&) = delete;
    ErrorOut& operator=(const ErrorOut&) = delete;
    ~ErrorOut() { take(); }

    operator IError**() { return &error_; }

    Failure take()
    {
        const Held<IError> error(std::exchange(error_, nullptr));
        return error ? Failure::of(*error) : Failure{};
    }

private:
    IError* error_ = nullptr;
};

} // namespace ortivel::test
