#pragma once

#include <ortivel/IAddRef.h>
#include <zqtool3/ILogger.h>

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <utility>

namespace zqtool3 {

inline void intrusive_ptr_add_ref(ILogger* logger)
{
    logger->addRef();
}

inline void intrusive_ptr_release(ILogger* logger)
{
    logger->release();
}

} // namespace zqtool3

namespace ortivel {

inline void intrusive_ptr_add_ref(IAddRef* object)
{
    object->addRef();
}

inline void intrusive_ptr_release(IAddRef* object)
{
    object->release();
}

/// Holds one reference on a counted object; detach() hands it across the public boundary.
///
/// Counted objects are born with one reference, so say which of the three below you mean.
template <class T>
using Ref = boost::intrusive_ptr<T>;

/// Takes over the reference that came with the pointer, which may be null.
template <class T>
Ref<T> adopt(T* object)
{
    return Ref<T>(object, false);
}

/// Adds a reference of its own. The pointer may be null.
template <class T>
Ref<T> retain(T* object)
{
    return Ref<T>(object);
}

/// Creates the object and holds its first reference.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args)
{
    return adopt(new T(std::forward<Args>(args)...));
}

} // namespace ortivel
