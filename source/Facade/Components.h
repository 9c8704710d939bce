#pragma once

#include "Common/Locking/IGlobalLock.h"
#include "Download/HttpSliceQuotesLoader.h"
#include "Facade/ServerAddress.h"
#include "Lifetime/ILifetimeManager.h"
#include "Prepare/PrepareQuotesDispatcher.h"
#include "QuotesCatalog/QuotesCatalogFacade.h"
#include "QuotesCatalog/Updaters/BarQuotesCatalogUpdater.h"
#include "QuotesCatalog/Updaters/CatalogUpdater.h"
#include "QuotesCatalog/Updaters/InstrumentCatalogUpdater.h"
#include "QuotesCatalog/Updaters/QuotesCatalogLoader.h"
#include "QuotesCatalog/Updaters/TwoLevelCatalogUpdater.h"
#include "ReceiveControllers/BarReceive/ReceiveBarQuotesController.h"
#include "ReceiveControllers/TickReceive/ReceiveTickQuotesController.h"
#include "SliceQuotesLocalStorage/QuotesLocalStorageFacade.h"

namespace ortivel {

/// What a facade is created with, besides its server.
struct FacadeSettings
{
    /// May be null.
    Ref<IQuotesLoader> loader;
    Ref<LoggerDecorator> logger;
    RequestCachingMode cachingMode;
    TradingOffsets offsets;
};

/// Everything that works for one server and its cache, wired together. Each member is declared after those it uses, so
/// it is built after them and destroyed before them.
struct Components
{
    /// Opens the cache in `directory`, which exists. Throws when it cannot. The settings must outlive the components.
    Components(const FacadeSettings& settings, LoaderTimeframeTable timeframes, const ServerAddress& server,
               const CProxyConfig* proxy, const std::string& directory);

    /// Cancels every task and waits for it before anything goes, since a callback may call any part of the facade.
    /// False when a task is itself waiting for this thread; another thread must then call again.
    [[nodiscard]] bool stopTasks();

    /// Whether this thread is working for a task, which stopTasks() would then wait for in vain.
    bool isCalledFromTask();

    const ISliceClassesProvider& sliceClasses;
    const LoaderTimeframeTable loaderTimeframes;
    ReceiveQuotesSystemTimeController clock;

    const std::shared_ptr<SQLiteConnectionPool> pool;
    const std::unique_ptr<IGlobalLock> lock;
    const std::unique_ptr<QuotesCatalogFacade> catalog;

    const netcourier::HttpSessionPtr session;
    QuotesCatalogLoader catalogLoader;
    BarQuotesCatalogUpdater barCatalogUpdater;
    TwoLevelCatalogUpdater twoLevelCatalogUpdater;
    InstrumentCatalogUpdater instrumentUpdater;
    CatalogUpdater catalogUpdater;

    const std::unique_ptr<ILifetimeManager> lifetime;
    QuotesLocalStorageFacade storage;
    HttpSliceQuotesLoader sliceLoader;
    RepairController repair;
    PrepareQuotesDispatcher prepare;
    ReceiveBarQuotesController bars;
    ReceiveTickQuotesController ticks;

private:
    std::array<RunningTasks*, 7> getRunningTasks();
};

} // namespace ortivel
