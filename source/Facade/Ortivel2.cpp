/*
 * Covers the life of the facade and the settings that can be read or changed without the cache
 * lock. The constructor only stores settings, and init() then opens the cache and builds the
 * components that most other calls use. When the last reference is gone, destroy() stops the tasks
 * before deleting the object, and moves this work to a new thread when the current one belongs to
 * a task. The argument checks shared by the queries are here too; they throw, and publicCall() at
 * the interface turns that into an error for the client.
 */
#include "Facade/Ortivel2.h"

#include "Common/Files/FileUtils.h"
#include "Platform/Toolkit/FileSystemUtils.h"

#include <thread>

namespace ortivel {

namespace {

/// The absolute path, ending in '/'.
std::string createCacheDirectory(const std::string& dataPath, const ServerAddress& server)
{
    const std::string directory = withTrailingBackslash(dataPath) + server.makeServerHash();
    // A directory that cannot be created and a path that cannot be resolved both end as empty
    // text, so they share one error that names the client's data path.
    const std::string absolute = zqtool3::FileSystemUtils::createDirectory(directory) ? getFullPath(directory) : "";
    if (absolute.empty())
        throw OrtivelException(formatBasePathDoesNotExist(dataPath));
    return withTrailingBackslash(absolute);
}

const char* toText(WeekendCandleMode mode)
{
    switch (mode) {
    case WeekendCandleHide:
        return "WeekendCandleHide";
    case WeekendCandleShow:
        return "WeekendCandleShow";
    case WeekendCandleMergeToNextWeek:
        return "WeekendCandleMergeToNextWeek";
    }
    // Reached only for a value outside the enumeration, which a client can pass with a cast.
    return "Unknown";
}

} // namespace

Ortivel2::Ortivel2(FacadeSettings settings) : settings_(std::move(settings))
{
    logger_.write(LogLevel::Lifecycle, "Ortivel2 created");
    logger_.write(LogLevel::Call, "Ortivel2(), this=%08X", this);
}

void Ortivel2::init(const char* protocol, const char* host, int port, const CProxyConfig* proxy, const char* dataPath)
{
    logger_.write(LogLevel::Trace, "Ortivel2::init(protocol=%s host=%s port=%d dataPath=%s)", protocol, host, port,
                  dataPath);
    // Without an external loader the table stays as default-constructed, and the components get it
    // in that state.
    LoaderTimeframeTable timeframes;
    if (settings_.loader)
        timeframes = LoaderTimeframeTable::buildLoaderTimeframeTable(*settings_.loader);

    try {
        // The host is required, while a null protocol is accepted.
        const ServerAddress server(optionalText(protocol), requireText(host), port);
        const std::string directory = createCacheDirectory(requireText(dataPath), server);
        // The pointer is set only after the constructor has finished. After a failure it is still
        // null, which destroy() allows for.
        components_ = std::make_unique<Components>(settings_, std::move(timeframes), server, proxy, directory);
    } catch (const std::exception& failure) {
        logger_.write(LogLevel::Failure, "Ortivel2::init() this=%08X error=%s", this, failure.what());
        throw;
    }
    logger_.write(LogLevel::Lifecycle, "Ortivel2 initialized");
}

Ortivel2::~Ortivel2()
{
    // Done by hand so that the components are gone before the next line reports the end, and while
    // the logger they refer to still exists.
    components_.reset();
    logger_.write(LogLevel::Lifecycle, "Ortivel2 destroyed");
    logger_.write(LogLevel::Call, "~Ortivel2(), this=%08X", this);
}

void Ortivel2::destroy()
{
    // A callback that hears its cancellation may add and drop a reference.
    if (released_.exchange(true))
        return;
    // Returns false with the object intact when this thread must not wait. isCalledFromTask() is
    // asked first, because stopTasks() would then wait for its own thread. Once the object is
    // deleted, nothing may touch a member, so the lambda returns at once.
    const auto tearDown = [this] {
        if (components_ && (components_->isCalledFromTask() || !components_->stopTasks()))
            return false;
        delete this;
        return true;
    };
    if (tearDown())
        return;

    // No task can be waiting for a new thread.
    try {
        // The new thread repeats the whole teardown with its own copy of the lambda. It is
        // detached because waiting for it here would block the task it has to wait for.
        std::thread(tearDown).detach();
    } catch (const std::exception& failure) {
        // Leaking the facade does less harm than waiting for the thread we are on.
        logger_.write(LogLevel::Failure, "Ortivel2::release() this=%08X exception=%s", this, failure.what());
    }
}

// Null is a normal result on a task's thread, not a failure. Needs a successful init().
Ref<Ortivel2> Ortivel2::keepAlive()
{
    // Teardown waits for a task's callbacks anyway, and a reference of theirs would let the client's last release()
    // return before it.
    return components_->isCalledFromTask() ? nullptr : retain(this);
}

BarQuery Ortivel2::requireQuery(const char* instrument, const char* priceStream, double startDate, double endDate,
                                int count, const char* timeframe)
{
    // A braced list is evaluated from left to right, so with several bad arguments the instrument
    // is refused first, then the timeframe, then the dates. The count is passed on unchecked.
    return {requireText(instrument), optionalText(priceStream), requireText(timeframe),
            requireDate(startDate),  requireDate(endDate),      count};
}

BarQuery Ortivel2::requireCatalogQuery(const char* instrument, const char* priceStream, const char* timeframe)
{
    return {requireText(instrument), optionalText(priceStream), requireText(timeframe)};
}

bool Ortivel2::setExternalLoaderReceiveMode(bool enabled, IError** error)
{
    logger_.write(LogLevel::Call, "Ortivel2::setExternalLoaderReceiveMode(enabled=%i) this=%08X return NULL", enabled,
                  this);
    const auto set = [&] {
        // Only switching on needs a loader. Switching off is accepted without one, and a refusal
        // leaves the former mode in place.
        if (enabled && !settings_.loader) {
            logger_.write(
                LogLevel::Call,
                "Ortivel2::setExternalLoaderReceiveMode(enabled=%i) this=%08X return false: External Quotes Loader == NULL",
                enabled, this);
            throw Refusal(formatExternalLoaderIsNull());
        }
        externalLoaderReceiveMode_ = enabled;
        return true;
    };
    // The lambda can only return true, so what counts is whether there is a value at all: none
    // means the call was refused.
    return publicCall(error, noLine, noLine, set).has_value();
}

bool Ortivel2::getExternalLoaderReceiveMode()
{
    return externalLoaderReceiveMode_;
}

void Ortivel2::setWeekendCandleMode(WeekendCandleMode mode)
{
    logger_.write(LogLevel::Call, "Ortivel2::setWeekendCandleMode(mode=%s) this=%08X return NULL", toText(mode), this);
    weekendCandleMode_ = mode;
}

WeekendCandleMode Ortivel2::getWeekendCandleMode()
{
    return weekendCandleMode_;
}

void Ortivel2::setOpenPriceCandlesMode(OpenPriceCandlesMode mode)
{
    logger_.write(LogLevel::Call, "Ortivel2::setOpenPriceCandlesMode(mode=%s) this=%08X return NULL",
                  mode == OpenPriceFirstTick ? "OpenPriceFirstTick" : "OpenPricePrevClose", this);
    openPriceCandlesMode_ = mode;
}

OpenPriceCandlesMode Ortivel2::getOpenPriceCandlesMode()
{
    return openPriceCandlesMode_;
}

RequestCachingMode Ortivel2::getRequestCachingMode()
{
    return settings_.cachingMode;
}

void Ortivel2::setReceiveTimeProvider(IReceiveTimeProvider* provider)
{
    logger_.write(LogLevel::Trace, "Ortivel2::setReceiveTimeProvider");
    publicCall(nullptr, noLine, line("Ortivel2::setReceiveTimeProvider exception=%s"), [&] {
        // The clock gets a counted reference of its own. A failure here is only logged, as the
        // function has no error argument.
        components_->clock.setTimeProvider(retain(provider));
        return true;
    });
}

IReceiveTimeProvider* Ortivel2::getReceiveTimeProvider()
{
    logger_.write(LogLevel::Trace, "Ortivel2::getReceiveTimeProvider");
    // detach() passes the reference to the caller, who has to release it.
    return components_->clock.getTimeProvider().detach();
}

} // namespace ortivel
