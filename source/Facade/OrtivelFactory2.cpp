/*
 * Creates facades and keeps the process-wide settings they start with. The create forms that take
 * connection data end in createFacade, which wraps the client's logger, announces the call, builds
 * the facade with the current caching mode and then initializes it with the current proxy. The
 * setters change only processSettings, so they must be called before the create that should see
 * them. The form that takes an existing facade wraps it in a restricted view instead.
 */
#include <ortivel/OrtivelFactory2.h>

#include "Facade/Ortivel2.h"
#include "Facade/RestrictedOrtivel.h"
#include "Platform/Toolkit/LoggerHelper.h"

namespace ortivel {

namespace {

/// What the next facade starts with.
struct ProcessSettings
{
    // Guards `proxy` only; the caching mode is atomic and is read without it.
    std::mutex mutex;
    std::shared_ptr<const CProxyConfig> proxy;
    std::atomic<RequestCachingMode> cachingMode{RequestCachingAllowed};
};

// constinit guarantees initialization before any dynamic initializer runs, so a static object
// elsewhere may already use the setters.
constinit ProcessSettings processSettings;

std::shared_ptr<const CProxyConfig> getProxy()
{
    // Only the pointer is copied under the lock. The caller's share keeps its configuration alive
    // when replaceProxy swaps in another.
    const std::lock_guard lock(processSettings.mutex);
    return processSettings.proxy;
}

/// `copy` makes the new proxy, or null.
template <class Copy>
void replaceProxy(Copy copy)
{
    publicCall(nullptr, noLine, noLine, [&] {
        const std::lock_guard lock(processSettings.mutex);
        // If the copy throws, the assignment never happens and the previous proxy stays;
        // publicCall swallows the exception, as these setters have no way to report it.
        processSettings.proxy = copy();
        return true;
    });
}

/// `announce` writes the entry line of the form that the client called.
template <class Announce>
IOrtivel2* createFacade(const char* protocol, const char* host, int port, const char* dataPath, IQuotesLoader* loader,
                        zqtool3::ILogger* clientLogger, TradingOffsets offsets, IError** error, Announce announce)
{
    // Both lines are noLine because the logger exists only inside the body.
    return publicCreate(error, noLine, noLine, [&] {
        const auto logger = makeRef<LoggerDecorator>(*zqtool3::LoggerHelper(clientLogger).getLogger());
        announce(*logger);
        auto facade = makeRef<Ortivel2>(FacadeSettings{retain(loader), logger, processSettings.cachingMode, offsets});
        try {
            // The temporary shared pointer lasts until init returns, so the raw pointer is valid
            // for the length of this call.
            facade->init(protocol, host, port, getProxy().get(), dataPath);
        } catch (const std::exception& failure) {
            // Logged here, while the logger is in reach. The rethrow lets publicCreate fill
            // `error` and return null, and the half-built facade is released on the way out.
            logger->write(LogLevel::Failure, "Ortivel2::create() return NULL");
            throw OrtivelException(failure.what());
        }
        return facade;
    });
}

} // namespace

IOrtivel2* OrtivelFactory2::create(const char* host, int port, const char* dataPath, IQuotesLoader* loader,
                                   IError** error, int tradingDayOffset, int tradingWeekOffset)
{
    return create(host, port, dataPath, loader, nullptr, error, tradingDayOffset, tradingWeekOffset);
}

IOrtivel2* OrtivelFactory2::create(const char* host, int port, const char* dataPath, IQuotesLoader* loader,
                                   zqtool3::ILogger* logger, IError** error, int tradingDayOffset,
                                   int tradingWeekOffset)
{
    const auto announce = [&](LoggerDecorator& log) {
        log.write(LogLevel::Call,
                  "Ortivel2::create (host=%s port=%d dataPath=%s tradingDayOffset=%d tradingWeekOffset=%d)", host, port,
                  dataPath, tradingDayOffset, tradingWeekOffset);
    };
    return createFacade(nullptr, host, port, dataPath, loader, logger, {tradingDayOffset, tradingWeekOffset}, error,
                        announce);
}

IOrtivel2* OrtivelFactory2::create(const char* protocol, const char* host, int port, const char* dataPath,
                                   IQuotesLoader* loader, zqtool3::ILogger* logger, IError** error,
                                   int tradingDayOffset, int tradingWeekOffset)
{
    const auto announce = [&](LoggerDecorator& log) {
        log.write(LogLevel::Call,
                  "Ortivel2::create (protocol=%s host=%s port=%d dataPath=%s tradingDayOffset=%d tradingWeekOffset=%d)",
                  protocol, host, port, dataPath, tradingDayOffset, tradingWeekOffset);
    };
    return createFacade(protocol, host, port, dataPath, loader, logger, {tradingDayOffset, tradingWeekOffset}, error,
                        announce);
}

IOrtivel* OrtivelFactory2::create(IOrtivel2* facade)
{
    // Null stands for a null facade as well as for failed allocation, and neither sets an error.
    return facade ? new (std::nothrow) RestrictedOrtivel(*facade) : nullptr;
}

void OrtivelFactory2::initLocalization(IStringsLoader* loader)
{
    setStringsLoader(loader);
}

void OrtivelFactory2::setProxy(CProxyConfig* config)
{
    replaceProxy([&] { return config ? std::make_shared<CProxyConfig>(*config) : nullptr; });
}

void OrtivelFactory2::setProxy(const char* host, int port, const char* user, const char* password)
{
    replaceProxy([&]() -> std::shared_ptr<CProxyConfig> {
        // A null host removes the proxy, so later facades are given a null configuration.
        if (!host)
            return nullptr;
        // The parentheses matter: `host + ':'` alone would move the pointer instead of joining
        // text. Host "proxy" and port 8080 give "proxy:8080".
        const std::string address = *host ? host + (':' + std::to_string(port)) : "";
        return std::make_shared<CProxyConfig>(address.c_str(), user, password);
    });
}

void OrtivelFactory2::setRequestCachingMode(RequestCachingMode mode)
{
    processSettings.cachingMode = mode;
}

RequestCachingMode OrtivelFactory2::getRequestCachingMode()
{
    return processSettings.cachingMode;
}

} // namespace ortivel
