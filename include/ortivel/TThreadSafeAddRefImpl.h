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

    int addRef() override { return ++references_; }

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
