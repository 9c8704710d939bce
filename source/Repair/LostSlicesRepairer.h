#pragma once

#include "QuotesCatalog/IQuotesCatalogFacade.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"

namespace ortivel {

/// Brings the catalog back in line with history files that were deleted or damaged behind the library's back.
class LostSlicesRepairer
{
public:
    LostSlicesRepairer(IQuotesLocalStorageFacade& storage, IQuotesCatalogFacade& catalog)
        : storage_(storage), catalog_(catalog)
    {}

    /// Clears the local mark of every slice that the storage does not have, so that preparation fetches it again. The
    /// caller holds the cache's write lock. Cancelling `busy` stops the search; what it had found is still cleared.
    /// Throws OrtivelException when the database fails.
    void repair(const std::string& instrument, const std::string& priceStream, const std::string& baseTimeframe,
                IOperationTimeoutController& busy);

private:
    void removeLostSlices(SliceList& lost, IOperationTimeoutController& busy);

    IQuotesLocalStorageFacade& storage_;
    IQuotesCatalogFacade& catalog_;
};

} // namespace ortivel
