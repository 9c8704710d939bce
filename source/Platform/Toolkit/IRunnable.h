#pragma once

namespace zqtool3 {

/// Counted work for a ThreadPool.
class IRunnable
{
public:
    virtual void run() = 0;
    virtual int addRef() = 0;
    virtual int release() = 0;

protected:
    virtual ~IRunnable() = default;
};

inline void intrusive_ptr_add_ref(IRunnable* runnable)
{
    runnable->addRef();
}

inline void intrusive_ptr_release(IRunnable* runnable)
{
    runnable->release();
}

} // namespace zqtool3
