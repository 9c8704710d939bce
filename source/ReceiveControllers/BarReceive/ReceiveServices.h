#pragma once

#include "BarBuilding/BarQuery.h"
#include "Common/Logging/LoggerDecorator.h"
#include "ReceiveControllers/BarReceive/ReceiveQuotesSystemTimeController.h"
#include "ReceiveControllers/ExternalLoader/LoaderExchange.h"
#include "ReceiveControllers/ExternalLoader/LoaderTimeframeTable.h"
#include "Repair/RepairController.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// What bar receiving works with. The facade owns all of it, and keeps it until every task has ended.
struct ReceiveServices
{
    IQuotesLocalStorageFacade& storage;
    IQuotesCatalogFacade& catalog;
    /// May be null.
    IQuotesLoader* loader;
    const ISliceClassesProvider& sliceClasses;
    IGlobalLock& lock;
    TradingOffsets offsets;
    const LoaderTimeframeTable& loaderTimeframes;
    const ReceiveQuotesSystemTimeController& clock;
    RepairController& repair;
    LoggerDecorator& logger;
};

/// The facade's modes at the moment a bar task starts.
struct ReceiveModes : CandleModes
{
    /// Everything comes from the loader, and the cache is not touched.
    bool externalLoaderOnly = false;
};

} // namespace ortivel
