#pragma once

#include "Common/Tasks/RunClaim.h"

#include <ortivel/IRemoveQuotesTask.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <mutex>
#include <string>
#include <vector>

namespace ortivel {

/// Safe from any thread.
class RemoveQuotesTask final : public TThreadSafeAddRefImpl<IRemoveQuotesTask>, public RunClaim
{
public:
    /// The callback may be null. No reference is taken on it.
    RemoveQuotesTask(std::string instrument, std::string timeframe, IRemoveQuotesCallback* callback)
        : instrument_(std::move(instrument)), timeframe_(std::move(timeframe)), callback_(callback)
    {}

    int getType() override { return TaskType::RemoveQuotes; }
    const char* getInstrument() override { return instrument_.c_str(); }
    const char* getTimeframe() override { return timeframe_.c_str(); }
    IRemoveQuotesCallback* getCallback() override;
    void addYear(int year) override;
    int getYear(int index) override;
    int getYearCount() override;
    int getSubTaskCount() override { return getYearCount(); }

    /// Closes the list of years, for good.
    void markStarted();

private:
    const std::string instrument_;
    const std::string timeframe_;
    IRemoveQuotesCallback* const callback_;

    std::mutex mutex_;
    std::vector<int> years_;
    bool started_ = false;
};

} // namespace ortivel
