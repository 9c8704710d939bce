#pragma once

#include "Common/Locking/IGlobalLock.h"
#include "Common/Tasks/RunningTasks.h"
#include "Platform/Http/IHttpLoaderSession.h"
#include "QuotesCatalog/IInstrumentCatalog.h"
#include "QuotesCatalog/IServerQuotesCatalogModifier.h"
#include "Slices/ISliceClass.h"

#include <ortivel/Modes.h>

namespace ortivel {

/// The place of the updates of two-level catalogs, in which a first file lists further ones that list the slices. No
/// operation starts one. Destroying it would cancel and await them, like any other updater.
class TwoLevelCatalogUpdater
{
public:
    TwoLevelCatalogUpdater(IServerQuotesCatalogModifier& modifier, netcourier::IHttpLoaderSession& session,
                           IInstrumentCatalog& instruments, const ISliceClassesProvider& sliceClasses,
                           std::string urlPrefix, RequestCachingMode cachingMode, IGlobalLock& lock)
        : services_{modifier, session, instruments, sliceClasses, std::move(urlPrefix), cachingMode, lock}
    {}

private:
    struct Services
    {
        IServerQuotesCatalogModifier& modifier;
        netcourier::IHttpLoaderSession& session;
        IInstrumentCatalog& instruments;
        const ISliceClassesProvider& sliceClasses;
        std::string urlPrefix;
        RequestCachingMode cachingMode;
        IGlobalLock& lock;
    };

    const Services services_;
    RunningTasks runningTasks_;
};

} // namespace ortivel
