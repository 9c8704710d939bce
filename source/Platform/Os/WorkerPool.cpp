#include "Platform/Os/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace ortivel {
namespace {

constexpr int kChecksPerPatience = 4;

void runAndDestroy(WorkerPool::Job&& taken) noexcept
{
    try {
        std::exchange(taken, nullptr)();
    } catch (...) {
        // There is nobody to tell, and an exception that left the thread would end the host.
    }
}

} // namespace

thread_local WorkerPool::Worker* WorkerPool::currentWorker_ = nullptr;

WorkerPool::CallbackScope::CallbackScope()
{
    currentWorker_->inCallbackSince = Clock::now();
}

WorkerPool::CallbackScope::~CallbackScope()
{
    currentWorker_->inCallbackSince = kNotInCallback;
}

void WorkerPool::startThreads()
{
    const Lock lock(mutex_);
    while (workers_.size() < width_ && addWorker()) {
    }
}

bool WorkerPool::post(Job job)
{
    const Lock lock(mutex_);
    if (stopped_)
        return false;
    wakeOrAddWorker();
    if (workers_.empty())
        return false;
    queue_.push_back(std::move(job));
    return true;
}

void WorkerPool::waitForRoom()
{
    Lock lock(mutex_);
    progressed_.wait(lock, [this] { return queue_.size() < width_; });
}

void WorkerPool::stop()
{
    const Worker* const caller = currentWorker_ && currentWorker_->pool == this ? currentWorker_ : nullptr;

    Lock lock(mutex_);
    if (caller) {
        // The queue must not wait for the job that waits for the queue.
        ++width_;
        wakeOrAddWorker();
    }
    progressed_.wait(lock, [&] { return queue_.empty() && running_ == (caller ? 1 : 0); });
    stopped_ = true;
    workAvailable_.notify_all();
    lock.unlock();

    // No worker comes or retires any more.
    for (Worker& worker : workers_) {
        if (&worker == caller)
            worker.thread.detach();
        else
            worker.thread.join();
    }
    if (lastRetired_.joinable())
        lastRetired_.join();
}

bool WorkerPool::addWorker()
{
    try {
        Workers added(1);
        added.front().pool = this;
        added.front().thread = std::thread([pool = shared_from_this(), self = added.begin()] { pool->work(self); });
        workers_.splice(workers_.end(), added);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void WorkerPool::wakeOrAddWorker()
{
    // A pool with a patience keeps one thread beyond its width, which watches the queue while the others are busy.
    if (idleCount() > 0)
        workAvailable_.notify_one();
    else if (running_ < width_ || patience_)
        addWorker();
}

void WorkerPool::work(Workers::iterator self)
{
    Lock lock(mutex_);
    currentWorker_ = &*self;
    while (true) {
        for (bool justRanOne = false; mayTakeJob(justRanOne); justRanOne = true)
            runNextJob(lock);

        if (stopped_)
            return;
        if (workers_.size() > width_ + 1 && idleCount() > 1)
            return retire(self, lock);
        if (patience_ && !queue_.empty())
            workAvailable_.wait_for(lock, *patience_ / kChecksPerPatience);
        else
            workAvailable_.wait(lock);
    }
}

bool WorkerPool::mayTakeJob(bool justRanOne) const
{
    if (queue_.empty())
        return false;
    if (running_ < width_)
        return true;
    if (!patience_)
        return false;

    const Clock::time_point longAgo = Clock::now() - *patience_;
    if (!justRanOne && lastTakenAt_ > longAgo)
        return false;
    const std::size_t blocked =
        std::ranges::count_if(workers_, [&](const Worker& worker) { return worker.inCallbackSince.load() <= longAgo; });
    return running_ - blocked < width_;
}

void WorkerPool::runNextJob(Lock& lock)
{
    Job job = std::exchange(queue_.front(), nullptr);
    queue_.pop_front();
    ++running_;
    lastTakenAt_ = Clock::now();
    if (!queue_.empty())
        wakeOrAddWorker();
    progressed_.notify_all();

    lock.unlock();
    runAndDestroy(std::move(job));
    lock.lock();

    --running_;
    progressed_.notify_all();
}

void WorkerPool::retire(Workers::iterator self, Lock& lock)
{
    // No thread can join itself: each joins the one that retired before it, and stop() joins the last.
    std::thread previous = std::exchange(lastRetired_, std::move(self->thread));
    currentWorker_ = nullptr;
    workers_.erase(self);
    workAvailable_.notify_one();
    lock.unlock();
    if (previous.joinable())
        previous.join();
}

} // namespace ortivel
