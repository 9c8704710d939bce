#include "Common/Tasks/WinOperationThreadObserver.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace ortivel {

namespace {

using Scope = WinOperationThreadObserver::Scope;

thread_local const Scope* innermostScope = nullptr;

/// A thread that waits for one task from inside others, which cannot end meanwhile.
struct Wait
{
    const Scope* inside;
    const WinOperationThreadObserver* awaited;
};

// Process-wide, because a callback of one facade may cancel a task of another.
std::mutex waitsMutex;
std::list<Wait> waits;

/// Whether the task cannot end before the scope does. The waits form no circle, so the search ends.
bool dependsOn(const WinOperationThreadObserver& task, const Scope& scope)
{
    return scope.isInside(task) || std::ranges::any_of(waits, [&](const Wait& wait) {
               return wait.inside->isInside(task) && dependsOn(*wait.awaited, scope);
           });
}

} // namespace

WinOperationThreadObserver::Scope::Scope(const WinOperationThreadObserver& observer)
    : observer_(observer), outer_(innermostScope)
{
    innermostScope = this;
}

WinOperationThreadObserver::Scope::~Scope()
{
    innermostScope = outer_;
}

bool WinOperationThreadObserver::Scope::isInside(const WinOperationThreadObserver& observer) const
{
    return &observer_ == &observer || (outer_ && outer_->isInside(observer));
}

bool WinOperationThreadObserver::isInCallbackOnCurrentThread() const
{
    return innermostScope && innermostScope->isInside(*this);
}

bool WinOperationThreadObserver::waitUnlessDeadlocked(Event& finished) const
{
    if (!innermostScope) {
        finished.wait();
        return true;
    }

    std::unique_lock lock(waitsMutex);
    if (dependsOn(*this, *innermostScope))
        return false;
    const auto wait = waits.insert(waits.end(), {innermostScope, this});
    lock.unlock();
    finished.wait();
    lock.lock();
    waits.erase(wait);
    return true;
}

} // namespace ortivel
