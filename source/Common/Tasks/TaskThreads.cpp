/*
 * Gives each run its own thread and sets up the shared pool. Finished workers stay in the list
 * until the next start or destruction.
 */
#include "Common/Tasks/TaskThreads.h"

#include "Common/Errors/Messages.h"
#include "Platform/Toolkit/AThread.h"

namespace ortivel {

namespace {

constexpr std::size_t kPoolThreads = 5;

} // namespace

TaskPool::TaskPool() : pool_(zqtool3::ThreadPool::create(kPoolThreads, /*onDemand=*/true))
{
    if (!pool_)
        throw OrtivelException(formatCannotStartTaskThread());
}

class TaskThreads::Worker final : public zqtool3::AThread
{
public:
    explicit Worker(zqtool3::IRunnable* run) : run_(retain(run)) {}
    // Joins here because the thread still uses the members, which are destroyed before the base
    // class.
    ~Worker() override { join(); }

    bool isDone() const { return done_; }

private:
    void run() override
    {
        run_->run();
        run_.reset();
        // Set last, so start() removes only workers that have finished with their run and its join
        // is short.
        done_ = true;
    }

    Ref<zqtool3::IRunnable> run_;
    std::atomic<bool> done_{false};
};

TaskThreads::TaskThreads() = default;
TaskThreads::~TaskThreads() = default;

bool TaskThreads::start(zqtool3::IRunnable* run) noexcept
try {
    const std::lock_guard lock(mutex_);
    workers_.remove_if([](const Worker& worker) { return worker.isDone(); });
    if (workers_.emplace_back(run).start())
        return true;
    workers_.pop_back();
    return false;
} catch (const std::bad_alloc&) {
    // Running out of memory counts as a refusal, like a thread that fails to start.
    return false;
}

} // namespace ortivel
