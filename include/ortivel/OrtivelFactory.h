#pragma once

#include <ortivel/OrtivelFactory2.h>

namespace ortivel {

/// Creates first-generation facades, which have no loader. Each function has the contract of its namesake in
/// OrtivelFactory2, and the two factories share their settings.
class ORTIVEL_API OrtivelFactory
{
public:
    OrtivelFactory() = delete;

    /// A facade over plain HTTP, without a log.
    static IOrtivel* create(const char* host, int port, const char* dataPath, IError** error, int tradingDayOffset,
                            int tradingWeekOffset);

    /// A facade over plain HTTP.
    static IOrtivel* create(const char* host, int port, const char* dataPath, zqtool3::ILogger* logger, IError** error,
                            int tradingDayOffset, int tradingWeekOffset);

    /// A facade without a loader, which the caller releases, or null and an error. Releasing it releases the
    /// second-generation facade within.
    static IOrtivel* create(const char* protocol, const char* host, int port, const char* dataPath,
                            zqtool3::ILogger* logger, IError** error, int tradingDayOffset, int tradingWeekOffset);

    /// Sets the source of translated messages; null returns to English.
    static void initLocalization(IStringsLoader* loader);

    /// Keeps a copy of the proxy for the facades created from now on; null means none.
    static void setProxy(CProxyConfig* config);

    /// The same from its parts. A null host means no proxy.
    static void setProxy(const char* host, int port, const char* user, const char* password);
};

} // namespace ortivel
