#pragma once

#include "Platform/Toolkit/IRunnable.h"

#include <cstddef>
#include <memory>

namespace ortivel {
class WorkerPool;
}

namespace zqtool3 {

/// A fixed number of threads that take up runnables in the order in which they were started.
class ThreadPool
{
public:
    /// The caller ends the pool with release(). With `onDemand` a thread is started only when there is work for it.
    static ThreadPool* create(std::size_t threadCount, bool onDemand);

    /// True when run() will be called once on a pool thread; the pool holds a reference until it has returned, and
    /// swallows what it throws. False when no thread could be started. Safe from any thread.
    bool start(IRunnable* runnable);

    /// Runs what is queued, joins the threads and destroys the pool. Called from a runnable, it waits for the others.
    void release();

private:
    explicit ThreadPool(std::size_t threadCount);
    ~ThreadPool() = default;

    const std::shared_ptr<ortivel::WorkerPool> workers_;
};

} // namespace zqtool3
