#pragma once

#include "Common/Timeouts/OperationTimeoutController.h"
#include "QuotesCatalog/Instruments/PriceStreams.h"

namespace ortivel {

/// Stores the server's list of instruments. Safe from any thread; failures are OrtivelExceptions.
class IServerInstrumentCatalogModifier
{
public:
    virtual ~IServerInstrumentCatalogModifier() = default;

    /// Replaces the stored list, unless the new one is empty; either way it counts as updated now. The expiry is the
    /// server's date, or 0 for none.
    virtual void storeInstrumentCatalog(const PriceStreams& priceStreams, double expiry,
                                        IOperationTimeoutController* busy) = 0;

    /// See isCatalogFresh().
    virtual bool isInstrumentCatalogUpdated(IOperationTimeoutController* busy, bool graceAfterUpdate) = 0;
};

} // namespace ortivel
