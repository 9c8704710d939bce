#pragma once

#include <atomic>

namespace ortivel {

/// Carried by every task that the library makes: held by the one run of the task, on whichever component of whichever
/// facade, from its start until its end notice is claimed. A task may come to several facades of one process, and
/// no two runs of it may overlap, or the client would hear its callbacks twice and from two threads at once.
class RunClaim
{
public:
    /// Whether some run holds the task now.
    bool isHeld() const noexcept { return held_; }

protected:
    RunClaim() = default;
    ~RunClaim() = default;

private:
    friend class RunningTasks;
    friend class TaskRun;

    /// False when another run holds it.
    bool take() noexcept { return !held_.exchange(true); }
    void giveBack() noexcept { held_ = false; }

    std::atomic<bool> held_{false};
};

} // namespace ortivel
