#pragma once

#include "Common/Timeouts/OperationTimeoutController.h"
#include "QuotesCatalog/CatalogXmlL2.h"
#include "QuotesCatalog/ServerCatalogItem.h"

namespace ortivel {

/// Stores what the server publishes about slices. Each call stores all or nothing, and an empty list changes nothing.
/// An expiry is the server's date, or 0 for none. Safe from any thread; failures are OrtivelExceptions.
class IServerQuotesCatalogModifier
{
public:
    virtual ~IServerQuotesCatalogModifier() = default;

    /// Adds the slices or renews their server CRCs, and counts their timeframes' catalogs as updated now. Slices that
    /// the server no longer lists stay.
    virtual void storeServerCatalog(const ServerCatalogItemList& items, const std::string& priceStream, double expiry,
                                    IOperationTimeoutController* busy) = 0;

    /// Counts one catalog as updated now.
    virtual void storeUpdateTime(const std::string& instrument, const std::string& priceStream,
                                 const std::string& timeframe, double expiry, IOperationTimeoutController* busy) = 0;

    /// Whether the catalog of the period's base timeframe is fresh; see isCatalogFresh(). Ticks have none: true.
    virtual bool isCatalogUpdated(const std::string& instrument, const std::string& priceStream,
                                  const std::string& period, IOperationTimeoutController* busy,
                                  bool graceAfterUpdate) = 0;

    /// Replaces the list of second-level files; all of them are outdated afterwards.
    virtual void storeL2Catalog(const std::vector<CatalogXmlL2>& files, const std::string& instrument,
                                const std::string& priceStream, const std::string& timeframe,
                                IOperationTimeoutController* busy) = 0;

    /// The second-level files whose slices are not stored in the published version.
    virtual std::vector<CatalogXmlL2> getOutdatedL2Files(const std::string& instrument, const std::string& priceStream,
                                                         const std::string& timeframe,
                                                         IOperationTimeoutController* busy) = 0;

    /// Stores the slices of one second-level file, which must share instrument, price stream and timeframe.
    virtual void storeL2FileSlices(const ServerCatalogItemList& items, const CatalogXmlL2& file,
                                   IOperationTimeoutController* busy) = 0;
};

} // namespace ortivel
