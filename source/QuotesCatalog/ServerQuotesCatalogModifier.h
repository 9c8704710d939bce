/*
 * Passes server catalog writes and lookups on to the storage, adding the catalog key or the
 * current time on the way. The two methods that take an expiry pair it with the system time, and
 * isCatalogUpdated() later weighs such a pair. The object itself remembers nothing between calls.
 */
#pragma once

#include "Platform/Os/CalendarTime.h"
#include "QuotesCatalog/Database/SQLiteSlicesStorage.h"
#include "QuotesCatalog/IServerQuotesCatalogModifier.h"

namespace ortivel {

class ServerQuotesCatalogModifier final : public IServerQuotesCatalogModifier
{
public:
    ServerQuotesCatalogModifier(SQLiteSlicesStorage& storage, const ISliceClassesProvider& sliceClasses)
        : storage_(storage), sliceClasses_(sliceClasses)
    {}

    // Instrument and timeframe are not passed, since the slices in the items carry them.
    void storeServerCatalog(const ServerCatalogItemList& items, const std::string& priceStream, double expiry,
                            IOperationTimeoutController* busy) override
    {
        // The clock is read before the storage is called, so a long wait for the database makes
        // the catalog look older, never fresher.
        storage_.serverQuotes().storeServerCatalog(items, priceStream, {getSystemTime(), expiry}, busy);
    }

    // Takes no items: it gives the storage new dates for one key only.
    void storeUpdateTime(const std::string& instrument, const std::string& priceStream, const std::string& timeframe,
                         double expiry, IOperationTimeoutController* busy) override
    {
        storage_.updates().storeUpdateTime({instrument, priceStream, timeframe}, {getSystemTime(), expiry}, busy);
    }

    bool isCatalogUpdated(const std::string& instrument, const std::string& priceStream, const std::string& period,
                          IOperationTimeoutController* busy, bool graceAfterUpdate) override;

    // The key given here is the one that getOutdatedL2Files() asks with, so both need the same
    // instrument, price stream and timeframe.
    void storeL2Catalog(const std::vector<CatalogXmlL2>& files, const std::string& instrument,
                        const std::string& priceStream, const std::string& timeframe,
                        IOperationTimeoutController* busy) override
    {
        storage_.serverQuotes().storeL2Catalog(files, {instrument, priceStream, timeframe}, busy);
    }

    std::vector<CatalogXmlL2> getOutdatedL2Files(const std::string& instrument, const std::string& priceStream,
                                                 const std::string& timeframe,
                                                 IOperationTimeoutController* busy) override
    {
        return storage_.serverQuotes().getOutdatedL2Files({instrument, priceStream, timeframe}, busy);
    }

    // No key is passed here, so the file and the slices of the items must identify the place by
    // themselves.
    void storeL2FileSlices(const ServerCatalogItemList& items, const CatalogXmlL2& file,
                           IOperationTimeoutController* busy) override
    {
        storage_.serverQuotes().storeL2FileSlices(items, file, busy);
    }

private:
    // Both references are borrowed, so the storage and the slice classes must outlive this object.
    SQLiteSlicesStorage& storage_;
    const ISliceClassesProvider& sliceClasses_;
};

} // namespace ortivel
