#pragma once

#include "Lifetime/ILifetimeManager.h"
#include "QuotesCatalog/ILocalQuotesCatalogModifier.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"

namespace ortivel {

/// Makes the catalog and then the registry forget a file, so that no slice counts as current once the file has gone.
class PreDeleteSlicesOperation final : public IPreDeleteSlicesOperation
{
public:
    PreDeleteSlicesOperation(ILocalQuotesCatalogModifier& catalog, ILifetimeManager& lifetime)
        : catalog_(catalog), lifetime_(lifetime)
    {}

    void execute(const SliceList& fileSlices, IOperationTimeoutController* busy) override
    {
        catalog_.resetLocalCrcs(fileSlices, busy);
        lifetime_.removeSlices(fileSlices, busy);
    }

private:
    ILocalQuotesCatalogModifier& catalog_;
    ILifetimeManager& lifetime_;
};

} // namespace ortivel
