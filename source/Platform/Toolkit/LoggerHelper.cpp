#include "Platform/Toolkit/LoggerHelper.h"

#include <ortivel/TThreadSafeAddRefImpl.h>

namespace zqtool3 {
namespace {

class SilentLogger final : public ortivel::TThreadSafeAddRefImpl<ILogger>
{
public:
    void logf(int, const char*, ...) override {}
    void log(int, const char*) override {}
    bool isEnabled(int) override { return false; }
};

} // namespace

LoggerHelper::LoggerHelper(ILogger* logger) : logger_(logger ? logger : new SilentLogger)
{
    if (logger)
        logger->addRef();
}

LoggerHelper::~LoggerHelper()
{
    logger_->release();
}

} // namespace zqtool3
