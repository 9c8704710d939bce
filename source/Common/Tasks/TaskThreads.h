#pragma once

#include "Common/Tasks/RunningTasks.h"
#include "Platform/Toolkit/ThreadPool.h"

#include <list>
#include <mutex>

namespace ortivel {

// The two ways in which runs get a thread. Destroying either waits for its threads, so declare it before the
// RunningTasks whose runs it serves.

/// Five threads that take runs in turn.
class TaskPool
{
public:
    TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;
    ~TaskPool() { pool_->release(); }

    RunningTasks::Launcher launcher()
    {
        return [this](zqtool3::IRunnable* run) { return pool_->start(run); };
    }

private:
    zqtool3::ThreadPool* const pool_;
};

/// A thread of its own for each run.
class TaskThreads
{
public:
    TaskThreads();
    ~TaskThreads();

    RunningTasks::Launcher launcher()
    {
        return [this](zqtool3::IRunnable* run) { return start(run); };
    }

private:
    class Worker;

    bool start(zqtool3::IRunnable* run) noexcept;

    std::mutex mutex_;
    std::list<Worker> workers_;
};

} // namespace ortivel
