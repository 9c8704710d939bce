#pragma once

#include <zqtool3/ILogger.h>

namespace zqtool3 {

/// Holds a reference on the given logger, or on a silent one in place of null.
class LoggerHelper
{
public:
    explicit LoggerHelper(ILogger* logger);
    LoggerHelper(const LoggerHelper&) = delete;
    LoggerHelper& operator=(const LoggerHelper&) = delete;
    ~LoggerHelper();

    /// Never null. The pointer is lent: add a reference to use it after the helper has gone.
    ILogger* getLogger() const { return logger_; }

private:
    ILogger* const logger_;
};

} // namespace zqtool3
