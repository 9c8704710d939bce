#pragma once

#include "Common/Logging/LoggerDecorator.h"

#include <ortivel/IOrtivel2.h>

namespace ortivel {

/// Writes the two lines that announce a task's start or cancellation: one that names it, and one with its arguments.
class TaskLog
{
public:
    enum class Action
    {
        Execute,
        Cancel,
    };

    TaskLog(LoggerDecorator& logger, const IOrtivel2* facade, Action action);

    void write(IUpdateInstrumentsTask& task) const;
    void write(IUpdateQuotesCatalogTask2& task) const;
    void write(IPrepareQuotesTask2& task) const;
    void write(IReceiveBarQuotesTask2& task) const;
    void write(IRemoveQuotesTask& task) const;
    void write(IReceiveTickQuotesTask& task) const;

private:
    LoggerDecorator& logger_;
    const IOrtivel2* const facade_;
    const Action action_;
    const char* const heading_;
    const char* const verb_;
};

} // namespace ortivel
