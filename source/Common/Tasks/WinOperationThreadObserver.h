#pragma once

#include "Platform/Os/Event.h"

namespace ortivel {

/// Knows which threads are working for one task, so that a cancel never waits for a thread that is waiting for it.
/// It takes no lock while threads come and go.
class WinOperationThreadObserver
{
public:
    /// Marks the current thread as working for the task. Everything that the task calls meanwhile, the client's
    /// callbacks, logger and loader included, counts as inside the task. Scopes nest.
    class Scope
    {
    public:
        explicit Scope(const WinOperationThreadObserver& observer);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

        /// Whether this scope, or one around it, belongs to the observer.
        bool isInside(const WinOperationThreadObserver& observer) const;

    private:
        const WinOperationThreadObserver& observer_;
        const Scope* const outer_;
    };

    /// The thread leaves the callback when the scope ends.
    [[nodiscard]] Scope enterCallback() const { return Scope(*this); }

    bool isInCallbackOnCurrentThread() const;

    /// Waits for an event that the task sets at its end, unless that would be forever: when this thread is inside the
    /// task, or when callbacks of several tasks would be waiting for each other in a circle. False then.
    bool waitUnlessDeadlocked(Event& finished) const;
};

} // namespace ortivel
