#pragma once

#include "Common/Counting/Ref.h"

#include <atomic>

namespace ortivel {

/// The reference count of an internal object, which is no IAddRef and may be held as const. It starts at one.
template <class Derived>
class RefCounted
{
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void addRef() const { ++references_; }

    void release() const
    {
        if (--references_ == 0)
            delete static_cast<const Derived*>(this);
    }

    friend void intrusive_ptr_add_ref(const RefCounted* object) { object->addRef(); }
    friend void intrusive_ptr_release(const RefCounted* object) { object->release(); }

protected:
    RefCounted() = default;
    ~RefCounted() = default;

private:
    mutable std::atomic<unsigned> references_{1};
};

} // namespace ortivel
