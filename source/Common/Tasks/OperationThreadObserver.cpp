#include "Common/Tasks/OperationThreadObserver.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace ortivel {

namespace {

using Scope = OperationThreadObserver::Scope;

thread_local const Scope* innermostScope = nullptr;

/// A thread that waits for one task from inside others, which cannot end meanwhile.
struct Wait
{
    const Scope* inside;
    const OperationThreadObserver* awaited;
};

// Process-wide, because a callback of one facade may cancel a task of another.
std::mutex waitsMutex;
std::list<Wait> waits;

/// Whether the task cannot end before the scope does. The waits form no circle, so the search ends.
bool dependsOn(const OperationThreadObserver& task, const Scope& scope)
{
    return scope.isInside(task) || std::ranges::any_of(waits, [&](const Wait& wait) {
               return wait.inside->isInside(task) && dependsOn(*wait.awaited, scope);
           });
}

} // namespace

OperationThreadObserver::Scope::Scope(const OperationThreadObserver& observer)
    : observer_(observer), outer_(innermostScope)
{
    innermostScope = this;
}

OperationThreadObserver::Scope::~Scope()
{
    innermostScope = outer_;
}

bool OperationThreadObserver::Scope::isInside(const OperationThreadObserver& observer) const
{
    return &observer_ == &observer || (outer_ && outer_->isInside(observer));
}

bool OperationThreadObserver::isInCallbackOnCurrentThread() const
{
    return innermostScope && innermostScope->isInside(*this);
}

bool OperationThreadObserver::waitUnlessDeadlocked(Event& finished) const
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
