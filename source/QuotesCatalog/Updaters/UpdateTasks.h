/*
 * Holds the data of the two catalog update tasks, which the updaters create and their runs read.
 * The strings are moved in once and then stay constant, so threads can read them without a lock.
 */
#pragma once

#include "Common/Counting/Ref.h"
#include "Common/Tasks/RunClaim.h"

#include <ortivel/IUpdateInstrumentsTask.h>
#include <ortivel/IUpdateQuotesCatalogTask.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <string>

namespace ortivel {

// Both tasks never change, and hold no reference on their callback, which may be null.

class InstrumentCatalogUpdaterTask final : public TThreadSafeAddRefImpl<IUpdateInstrumentsTask>, public RunClaim
{
public:
    explicit InstrumentCatalogUpdaterTask(IUpdateInstrumentsCallback* callback) : callback_(callback) {}

    int getType() override { return TaskType::UpdateInstruments; }
    // The caller gets a reference of its own and has to release it.
    IUpdateInstrumentsCallback* getCallback() override { return retain(callback_).detach(); }

private:
    // A plain pointer, since the callback may be a phase inside the very run that holds this task;
    // a counted one would make a cycle that keeps both alive.
    IUpdateInstrumentsCallback* const callback_;
};

class UpdateQuotesCatalogTask final : public TThreadSafeAddRefImpl<IUpdateQuotesCatalogTask2>, public RunClaim
{
public:
    UpdateQuotesCatalogTask(std::string instrument, std::string priceStream, std::string timeframe,
                            IUpdateQuotesCatalogCallback* callback)
        : instrument_(std::move(instrument)), priceStream_(std::move(priceStream)), timeframe_(std::move(timeframe)),
          callback_(callback)
    {}

    int getType() override { return TaskType::UpdateQuotesCatalog; }
    // The text belongs to the task, so the pointer is good for as long as the caller holds a
    // reference on it.
    const char* getInstrument() override { return instrument_.c_str(); }
    const char* getPriceStream() override { return priceStream_.c_str(); }
    const char* getTimeframe() override { return timeframe_.c_str(); }
    IUpdateQuotesCatalogCallback* getCallback() override { return retain(callback_).detach(); }

private:
    const std::string instrument_;
    const std::string priceStream_;
    const std::string timeframe_;
    IUpdateQuotesCatalogCallback* const callback_;
};

} // namespace ortivel
