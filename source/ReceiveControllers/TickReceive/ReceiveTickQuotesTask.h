/*
 * Carries one tick request as constant values, the range to load and the callback to tell, which
 * the run and the client read back through the getters without a lock.
 */
#pragma once

#include "Common/Tasks/RunClaim.h"
#include "ReceiveControllers/ExternalLoader/LoadQuotesRequests.h"

#include <ortivel/IReceiveTickQuotesTask.h>

namespace ortivel {

/// It never changes, and holds no reference on its callback, which may be null.
class ReceiveTickQuotesTask final : public TThreadSafeAddRefImpl<IReceiveTickQuotesTask>, public RunClaim
{
public:
    ReceiveTickQuotesTask(LoadRange range, IReceiveTickQuotesCallback* callback)
        : range_(std::move(range)), callback_(callback)
    {}

    const LoadRange& range() const { return range_; }

    int getType() override { return TaskType::ReceiveTickQuotes; }
    // The pointer leads into the task's own string, so it is good only while the task lives.
    const char* getInstrument() override { return range_.instrument.c_str(); }
    double getStartDate() override { return range_.from; }
    double getEndDate() override { return range_.to; }
    int getCount() override { return range_.count; }
    // Adds a reference for the caller, who must release it; detach() keeps the temporary Ref from
    // doing so.
    IReceiveTickQuotesCallback* getCallback() override { return retain(callback_).detach(); }

private:
    const LoadRange range_;
    IReceiveTickQuotesCallback* const callback_;
};

} // namespace ortivel
