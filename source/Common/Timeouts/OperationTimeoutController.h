#pragma once

#include "Common/Timeouts/ICancelController.h"

#include <chrono>

namespace ortivel {

/// How long a public call, and a step of a task, may wait for a busy database in all.
constexpr std::chrono::milliseconds kCallBusyBudget{30000};
constexpr std::chrono::milliseconds kTaskBusyBudget{60000};

/// Decides, each time the database is busy, whether to sleep and retry. One controller serves all the statements of
/// an operation, on one thread at a time.
class IOperationTimeoutController
{
public:
    virtual ~IOperationTimeoutController() = default;

    /// How long to sleep; zero means give up.
    virtual std::chrono::milliseconds getNextDelay() = 0;

    /// Safe from any thread.
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

/// Backs off from 1 ms to 100 ms until the planned sleeps add up to more than the budget.
class OperationTimeoutController : public IOperationTimeoutController
{
public:
    explicit OperationTimeoutController(std::chrono::milliseconds budget = kCallBusyBudget) : remaining_(budget) {}

    std::chrono::milliseconds getNextDelay() override;
    void cancel() override { cancellation_.cancel(); }
    bool isCancelled() const override { return cancellation_.isCancelled(); }

private:
    CancelSQLiteRetriesController cancellation_;
    std::chrono::milliseconds remaining_;
    std::size_t attempt_ = 0;
};

/// Also gives up as soon as its task is cancelled.
class OperationTimeoutExternalCancelController final : public OperationTimeoutController
{
public:
    explicit OperationTimeoutExternalCancelController(ICancelController& task,
                                                      std::chrono::milliseconds budget = kTaskBusyBudget)
        : OperationTimeoutController(budget), task_(task)
    {}

    void cancel() override { task_.cancel(); }
    bool isCancelled() const override { return task_.isCancelled(); }

private:
    ICancelController& task_;
};

} // namespace ortivel
