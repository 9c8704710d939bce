#pragma once

#include <atomic>

namespace ortivel {

/// Implements addRef() and release() of an interface. Create the object with `new`; it starts with one reference.
template <class Interface>
class TThreadSafeAddRefImpl : public Interface
{
public:
    TThreadSafeAddRefImpl(const TThreadSafeAddRefImpl&) = delete;
    TThreadSafeAddRefImpl& operator=(const TThreadSafeAddRefImpl&) = delete;

    /// Adds a reference atomically and returns the new count.
    int addRef() override { return ++references_; }

    /// Drops a reference atomically and returns the new count; the one that reaches zero calls destroy().
    int release() override
    {
        const int remaining = --references_;
        if (remaining == 0)
            destroy();
        return remaining;
    }

protected:
    TThreadSafeAddRefImpl() = default;
    ~TThreadSafeAddRefImpl() override = default;

    /// Runs when the last reference has gone.
    virtual void destroy() { delete this; }

private:
    std::atomic<int> references_{1};
};

} // namespace ortivel
