#pragma once

#include <atomic>

namespace ortivel {

/// Tells long waits that the task they serve was cancelled.
class ICancelController
{
public:
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;

protected:
    ~ICancelController() = default;
};

/// A flag that one thread raises for good and others read.
class CancelSQLiteRetriesController final : public ICancelController
{
public:
    void cancel() override { cancelled_ = true; }
    bool isCancelled() const override { return cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};

} // namespace ortivel
