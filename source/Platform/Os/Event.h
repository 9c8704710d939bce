#pragma once

#include <condition_variable>
#include <mutex>

namespace ortivel {

/// A signal that is given once and stays. A thread whose wait() has returned may destroy it.
class Event
{
public:
    void set()
    {
        const std::lock_guard lock(mutex_);
        isSet_ = true;
        changed_.notify_all();
    }

    void wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return isSet_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool isSet_ = false;
};

} // namespace ortivel
