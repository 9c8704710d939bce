#pragma once

#include <mutex>
#include <thread>

namespace zqtool3 {

/// The base of an object with a thread of its own.
///
/// The object may be destroyed from inside run(). Whoever destroys it on another thread must join() first, at the
/// latest in the derived class's destructor, since run() uses that class's members.
class AThread
{
public:
    AThread(const AThread&) = delete;
    AThread& operator=(const AThread&) = delete;
    virtual ~AThread();

    /// True when a new thread runs run(); false when none could be started, or one was started before.
    bool start();

    /// Returns once the thread has ended; at once when none was started or the caller is that thread. Several threads
    /// may join at the same time, each keeping the object alive meanwhile.
    void join();

protected:
    AThread() = default;

    /// The thread's work. What it throws is swallowed.
    virtual void run() = 0;

private:
    /// Of no thread before the start and after the join.
    std::thread::id threadId();
    void runGuarded() noexcept;

    std::mutex startMutex_;
    bool started_ = false;
    std::thread::id id_;
    std::mutex joinMutex_;
    std::thread thread_;
};

} // namespace zqtool3
