#pragma once

#include "Common/Calendar/Period.h"
#include "Common/Logging/LoggerDecorator.h"
#include "Download/ISliceQuotesLoader.h"
#include "Lifetime/ILifetimeManager.h"
#include "QuotesCatalog/IQuotesCatalogFacade.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// What preparation works with. The facade owns all of it, and keeps it until every task has ended.
struct PrepareServices
{
    IQuotesLocalStorageFacade& storage;
    IQuotesCatalogFacade& catalog;
    ISliceQuotesLoader& loader;
    const ISliceClassesProvider& sliceClasses;
    IGlobalLock& lock;
    TradingOffsets offsets;
    ILifetimeManager& lifetime;
    LoggerDecorator& logger;
};

} // namespace ortivel
