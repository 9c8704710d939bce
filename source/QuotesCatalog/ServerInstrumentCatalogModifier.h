/*
 * Declares the writer and freshness check of the stored instrument catalog, which keeps no state
 * of its own between calls.
 */
#pragma once

#include "QuotesCatalog/Database/SQLiteSlicesStorage.h"
#include "QuotesCatalog/IServerInstrumentCatalogModifier.h"

namespace ortivel {

class ServerInstrumentCatalogModifier final : public IServerInstrumentCatalogModifier
{
public:
    explicit ServerInstrumentCatalogModifier(SQLiteSlicesStorage& storage) : storage_(storage) {}

    void storeInstrumentCatalog(const PriceStreams& priceStreams, double expiry,
                                IOperationTimeoutController* busy) override;
    bool isInstrumentCatalogUpdated(IOperationTimeoutController* busy, bool graceAfterUpdate) override;

private:
    // Borrowed, so the storage must outlive this object.
    SQLiteSlicesStorage& storage_;
};

} // namespace ortivel
