#pragma once

#include "Common/Timeouts/OperationTimeoutController.h"
#include "QuotesCatalog/ServerCatalogItem.h"

namespace ortivel {

/// Records which slices the cache holds. Each call is one transaction, and a slice that the catalog does not list is
/// passed over. Safe from any thread; failures are OrtivelExceptions.
class ILocalQuotesCatalogModifier
{
public:
    virtual ~ILocalQuotesCatalogModifier() = default;

    virtual void setLocalCrc(const SlicePtr& slice, std::uint32_t crc, IOperationTimeoutController* busy) = 0;

    /// Each item's server CRC becomes its slice's local CRC.
    virtual void setLocalCrcs(const ServerCatalogItemList& items, IOperationTimeoutController* busy) = 0;

    virtual void resetLocalCrc(const SlicePtr& slice, IOperationTimeoutController* busy) = 0;
    virtual void resetLocalCrcs(const SliceList& slices, IOperationTimeoutController* busy) = 0;
};

} // namespace ortivel
