#pragma once

#include <ortivel/OrtivelFactory2.h>

namespace ortivel {

/// Creates first-generation facades, which have no loader. Each function has the contract of its namesake in
/// OrtivelFactory2, and the two factories share their settings.
class ORTIVEL_API OrtivelFactory
{
public:
    OrtivelFactory() = delete;

    static IOrtivel* create(const char* host, int port, const char* dataPath, IError** error, int tradingDayOffset,
                            int tradingWeekOffset);
    static IOrtivel* create(const char* host, int port, const char* dataPath, zqtool3::ILogger* logger, IError** error,
                            int tradingDayOffset, int tradingWeekOffset);
    static IOrtivel* create(const char* protocol, const char* host, int port, const char* dataPath,
                            zqtool3::ILogger* logger, IError** error, int tradingDayOffset, int tradingWeekOffset);

    static void initLocalization(IStringsLoader* loader);
    static void setProxy(CProxyConfig* config);
    static void setProxy(const char* host, int port, const char* user, const char* password);
};

} // namespace ortivel
