/*
 * Builds and stops the set of parts that serve one server and its cache directory. The constructor
 * runs small factory functions from its initializer list, and two of them read the members built
 * so far through a reference to the unfinished object, so the declaration order in the header is
 * part of the logic. The updaters and loaders then share one HTTP session, one lock and one
 * catalog. Shutdown and the question whether a thread belongs to a task both walk the same list of
 * running-task groups.
 */
#include "Facade/Components.h"

#include "Common/Files/FileUtils.h"
#include "Common/Locking/IPCGlobalLock.h"
#include "Lifetime/LifetimeManager.h"
#include "Slices/SliceClassesProvider.h"

namespace ortivel {

namespace {

// Goes into the error handling policy of the one session that the catalog loader, the updaters and
// the slice loader share, so a change affects all their requests.
constexpr int kHttpAttempts = 3;

/// Slices point to their class, and a task with its slices may outlive the facade that created it. The classes have no
/// state, so one set serves the process and is never destroyed.
const ISliceClassesProvider& getSliceClasses()
{
    // The language runs this initialization once even when several threads get here together, so
    // facades created at the same time share one provider.
    static const auto* const provider = new SliceClassesProvider;
    return *provider;
}

// The handler covers the whole body, so any standard exception from opening the lock reaches the
// caller as an OrtivelException with one fixed text.
std::unique_ptr<IGlobalLock> openLock(const std::string& directory)
try {
    // The directory already ends in a separator, so "cache/" gives "cache/.lock", a file inside
    // the cache.
    return std::make_unique<IPCGlobalLock>(directory + ".lock");
} catch (const std::exception&) {
    throw OrtivelException(formatGlobalLockInitFailed());
}

// Runs while `built` is still under construction. It may read the slice classes, the pool and the
// lock, which are declared before the catalog, but nothing declared after it.
std::unique_ptr<QuotesCatalogFacade> openCatalog(const std::string& directory, const Components& built,
                                                 const ServerAddress& server)
{
    auto catalog = std::make_unique<QuotesCatalogFacade>(
        directory, built.sliceClasses, built.pool,
        ArchiveServerId{server.protocol, server.hostName + server.urlPath, server.port});
    OperationTimeoutController busy;
    // The catalog is opened under the cache's lock before anyone gets it, so the later members can
    // take its modifiers and instrument catalog at once.
    catalog->open(*built.lock, &busy);
    return catalog;
}

netcourier::HttpSessionPtr createSession(const ServerAddress& server, const CProxyConfig* proxy,
                                         RequestCachingMode cachingMode)
{
    auto session = netcourier::createHttpLoaderSession(server.protocol, server.hostName, server.port, proxy,
                                                       netcourier::createDefaultErrorHandlingPolicy(kHttpAttempts));
    session->setCachingDisabled(cachingMode == RequestCachingDisabled);
    return session;
}

// Also reads the unfinished object: the catalog must exist by now, because the manager works on
// its local modifier.
std::unique_ptr<ILifetimeManager> openLifetimeManager(const std::string& directory, const Components& built,
                                                      LoggerDecorator& logger)
{
    auto lifetime = std::make_unique<LifetimeManager>(directory, built.catalog->getLocalQuotesCatalogModifier(),
                                                      built.sliceClasses, built.pool, logger);
    OperationTimeoutController busy;
    lifetime->init(&busy);
    return lifetime;
}

} // namespace

// Members are initialized in the order of their declaration, whatever the order of this list. If
// one of them throws, those already built are destroyed in reverse and the exception leaves the
// constructor.
Components::Components(const FacadeSettings& settings, LoaderTimeframeTable timeframes, const ServerAddress& server,
                       const CProxyConfig* proxy, const std::string& directory)
    : sliceClasses(getSliceClasses()), loaderTimeframes(std::move(timeframes)),
      pool(std::make_shared<SQLiteConnectionPool>(ansiToUtf8(getCatalogPath(directory)))), lock(openLock(directory)),
      catalog(openCatalog(directory, *this, server)), session(createSession(server, proxy, settings.cachingMode)),
      catalogLoader(*session),
      barCatalogUpdater(catalog->getServerQuotesCatalogModifier(), catalogLoader, catalog->getInstrumentCatalog(),
                        sliceClasses, server.urlPath, settings.cachingMode, *lock, *settings.logger),
      twoLevelCatalogUpdater(catalog->getServerQuotesCatalogModifier(), *session, catalog->getInstrumentCatalog(),
                             sliceClasses, server.urlPath, settings.cachingMode, *lock),
      instrumentUpdater(catalog->getServerInstrumentCatalogModifier(), *session, server.urlPath, settings.cachingMode,
                        *settings.logger),
      catalogUpdater(barCatalogUpdater, instrumentUpdater, *settings.logger),
      lifetime(openLifetimeManager(directory, *this, *settings.logger)),
      storage(directory, sliceClasses, catalog->getInstrumentCatalog(), *lock, settings.offsets, *settings.logger),
      sliceLoader(*session, server.urlPath, directory, settings.cachingMode), repair(storage, *catalog),
      prepare({storage, *catalog, sliceLoader, sliceClasses, *lock, settings.offsets, *lifetime, *settings.logger}),
      bars({storage, *catalog, settings.loader.get(), sliceClasses, *lock, settings.offsets, loaderTimeframes, clock,
            repair, *settings.logger}),
      ticks(settings.loader.get(), loaderTimeframes.supportsTicks(), *settings.logger)
{}

bool Components::stopTasks()
{
    // All are told first: a task may be waiting for a lock or a thread that a task of another kind holds.
    const auto all = getRunningTasks();
    for (RunningTasks* tasks : all)
        tasks->close();
    // The search ends at the first group that returns false, so the groups after it are closed but
    // not yet cancelled. The repeated call starts again from the first group.
    return std::ranges::all_of(all, &RunningTasks::cancelAll);
}

bool Components::isCalledFromTask()
{
    return std::ranges::any_of(getRunningTasks(), &RunningTasks::isCalledFromTask);
}

// The size must match the list: with fewer entries the rest would be null pointers, which both
// callers dereference.
std::array<RunningTasks*, 7> Components::getRunningTasks()
{
    const auto [dateRange, minCount] = prepare.getRunningTasks();
    return {&ticks.getRunningTasks(),
            dateRange,
            minCount,
            &bars.getRunningTasks(),
            &catalogUpdater.getRunningTasks(),
            &instrumentUpdater.getRunningTasks(),
            &storage.getRunningTasks()};
}

} // namespace ortivel
