#include "Platform/Toolkit/AThread.h"

namespace zqtool3 {

AThread::~AThread()
{
    if (threadId() == std::this_thread::get_id())
        thread_.detach();
    else
        join();
}

bool AThread::start()
{
    const std::lock_guard lock(startMutex_);
    if (started_)
        return false;
    try {
        thread_ = std::thread([this] { runGuarded(); });
    } catch (const std::exception&) {
        return false;
    }
    started_ = true;
    id_ = thread_.get_id();
    return true;
}

void AThread::join()
{
    const std::thread::id id = threadId();
    if (id == std::thread::id() || id == std::this_thread::get_id())
        return;

    const std::lock_guard joining(joinMutex_);
    if (!thread_.joinable())
        return;
    thread_.join();
    // The system hands the id to another thread now.
    const std::lock_guard lock(startMutex_);
    id_ = {};
}

std::thread::id AThread::threadId()
{
    const std::lock_guard lock(startMutex_);
    return id_;
}

void AThread::runGuarded() noexcept
{
    try {
        run();
    } catch (...) {
        // There is nobody to tell, and an exception that left the thread would end the host.
    }
}

} // namespace zqtool3
