#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace ortivel {

/// Runs jobs in order, `width` at a time, on threads that it starts when there is work for them.
///
/// A pool with a `patience` outlasts callbacks that block. A job that has spent that long in one CallbackScope no
/// longer counts against the width, and each time that the queue has stood still for as long, one more thread takes up
/// work. Callbacks that are merely slow keep the queue moving, and so add no threads.
///
/// Create it with std::make_shared, and call stop() before letting go of it. Safe from any thread.
class WorkerPool : public std::enable_shared_from_this<WorkerPool>
{
public:
    using Clock = std::chrono::steady_clock;
    using Job = std::function<void()>;

    /// Marks the time that a job spends in code that may block. Only for a pool's threads.
    class CallbackScope
    {
    public:
        CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
        ~CallbackScope();
    };

    explicit WorkerPool(std::size_t width, std::optional<Clock::duration> patience = std::nullopt)
        : width_(width), patience_(patience)
    {}

    /// Starts the threads now instead of on demand, as far as the system allows.
    void startThreads();

    /// False, and the job is dropped, when the pool has stopped or cannot get a thread. What a job throws is swallowed.
    bool post(Job job);

    /// Waits until fewer jobs are queued than the pool runs at a time.
    void waitForRoom();

    /// Waits for all jobs, those posted meanwhile included, and joins the threads. A job may call it too: its own
    /// thread then ends by itself once the job has returned.
    void stop();

private:
    static constexpr Clock::time_point kNotInCallback = Clock::time_point::max();

    struct Worker
    {
        const WorkerPool* pool = nullptr;
        std::thread thread;
        std::atomic<Clock::time_point> inCallbackSince{kNotInCallback};
    };

    using Lock = std::unique_lock<std::mutex>;
    using Workers = std::list<Worker>;

    std::size_t idleCount() const { return workers_.size() - running_; }
    bool addWorker();
    void wakeOrAddWorker();
    void work(Workers::iterator self);
    bool mayTakeJob(bool justRanOne) const;
    void runNextJob(Lock& lock);
    void retire(Workers::iterator self, Lock& lock);

    static thread_local Worker* currentWorker_;

    std::size_t width_;
    const std::optional<Clock::duration> patience_;

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable progressed_;
    std::deque<Job> queue_;
    Workers workers_;
    std::thread lastRetired_;
    std::size_t running_ = 0;
    Clock::time_point lastTakenAt_;
    bool stopped_ = false;
};

} // namespace ortivel
