#include <ortivel/OrtivelFactory.h>

#include "Facade/Ortivel.h"
#include "Facade/Ortivel2.h"

namespace ortivel {

namespace {

/// The adapter that stands for its facade, which deletes it. When the last release is made inside a callback, teardown
/// comes later, and the callbacks of the other tasks must still find the adapter there.
class SoleAdapter final : public Ortivel
{
public:
    using Ortivel::Ortivel;

private:
    void destroy() override { releaseFacade(); }
};

/// Takes over the reference on the facade, which is null when its creation failed.
IOrtivel* wrap(IOrtivel2* created, IError** error)
{
    const Ref<Ortivel2> facade = adopt(static_cast<Ortivel2*>(created));
    const auto createAdapter = [&] {
        const auto adapter = std::make_shared<SoleAdapter>(*facade);
        facade->keepUntilDestroyed(adapter);
        return adopt(adapter.get());
    };
    return facade ? publicCreate(error, noLine, noLine, createAdapter) : nullptr;
}

} // namespace

IOrtivel* OrtivelFactory::create(const char* host, int port, const char* dataPath, IError** error, int tradingDayOffset,
                                 int tradingWeekOffset)
{
    return create(host, port, dataPath, nullptr, error, tradingDayOffset, tradingWeekOffset);
}

IOrtivel* OrtivelFactory::create(const char* host, int port, const char* dataPath, zqtool3::ILogger* logger,
                                 IError** error, int tradingDayOffset, int tradingWeekOffset)
{
    return wrap(
        OrtivelFactory2::create(host, port, dataPath, nullptr, logger, error, tradingDayOffset, tradingWeekOffset),
        error);
}

IOrtivel* OrtivelFactory::create(const char* protocol, const char* host, int port, const char* dataPath,
                                 zqtool3::ILogger* logger, IError** error, int tradingDayOffset, int tradingWeekOffset)
{
    return wrap(OrtivelFactory2::create(protocol, host, port, dataPath, nullptr, logger, error, tradingDayOffset,
                                        tradingWeekOffset),
                error);
}

void OrtivelFactory::initLocalization(IStringsLoader* loader)
{
    OrtivelFactory2::initLocalization(loader);
}

void OrtivelFactory::setProxy(CProxyConfig* config)
{
    OrtivelFactory2::setProxy(config);
}

void OrtivelFactory::setProxy(const char* host, int port, const char* user, const char* password)
{
    OrtivelFactory2::setProxy(host, port, user, password);
}

} // namespace ortivel
