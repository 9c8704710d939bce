#pragma once

#include <ortivel/CProxyConfig.h>
#include <ortivel/IOrtivel.h>
#include <ortivel/IOrtivel2.h>
#include <ortivel/IQuotesLoader.h>
#include <ortivel/IStringsLoader.h>
#include <zqtool3/ILogger.h>

namespace ortivel {

/// Creates facades, and keeps the process-wide settings that they start with. Make the settings first, and not while
/// another thread creates a facade.
class ORTIVEL_API OrtivelFactory2
{
public:
    OrtivelFactory2() = delete;

    /// A facade over plain HTTP, without a log.
    static IOrtivel2* create(const char* host, int port, const char* dataPath, IQuotesLoader* loader, IError** error,
                             int tradingDayOffset, int tradingWeekOffset);

    /// A facade over plain HTTP.
    static IOrtivel2* create(const char* host, int port, const char* dataPath, IQuotesLoader* loader,
                             zqtool3::ILogger* logger, IError** error, int tradingDayOffset, int tradingWeekOffset);

    /// A facade, which the caller releases, or null and an error. The archive is not contacted yet.
    ///
    /// `protocol` is "http" (also when null) or "https". `host` may carry the archive's path, "/pricearchive/" when it
    /// does not. The cache is a folder under `dataPath`, shared with every facade and process that names the same
    /// server. `loader` and `logger` may be null; the facade holds a reference on each. CandlePeriod explains the
    /// offsets, which are hours and days.
    static IOrtivel2* create(const char* protocol, const char* host, int port, const char* dataPath,
                             IQuotesLoader* loader, zqtool3::ILogger* logger, IError** error, int tradingDayOffset,
                             int tradingWeekOffset);

    /// A view of the facade that answers queries, sets the storage limit and removes quotes, but neither downloads
    /// nor delivers any. It holds a reference on the facade, and the caller releases it. Null for null.
    static IOrtivel* create(IOrtivel2* facade);

    /// Sets the source of translated messages; null returns to English. The client keeps it alive while it is set.
    static void initLocalization(IStringsLoader* loader);

    /// Keeps a copy of the proxy for the facades created from now on; null means none.
    static void setProxy(CProxyConfig* config);

    /// The same from its parts. A null host means no proxy.
    static void setProxy(const char* host, int port, const char* user, const char* password);

    /// Sets the caching mode of the facades created from now on.
    static void setRequestCachingMode(RequestCachingMode mode);

    /// The caching mode that the next facade gets; RequestCachingAllowed at first.
    static RequestCachingMode getRequestCachingMode();
};

} // namespace ortivel
