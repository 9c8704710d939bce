#include "Platform/Toolkit/ThreadPool.h"

#include "Platform/Os/WorkerPool.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

namespace zqtool3 {

ThreadPool::ThreadPool(std::size_t threadCount) : workers_(std::make_shared<ortivel::WorkerPool>(threadCount)) {}

ThreadPool* ThreadPool::create(std::size_t threadCount, bool onDemand)
{
    auto* const pool = new ThreadPool(threadCount);
    if (!onDemand)
        pool->workers_->startThreads();
    return pool;
}

bool ThreadPool::start(IRunnable* runnable)
{
    try {
        return workers_->post([held = boost::intrusive_ptr<IRunnable>(runnable)] { held->run(); });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ThreadPool::release()
{
    workers_->stop();
    delete this;
}

} // namespace zqtool3
