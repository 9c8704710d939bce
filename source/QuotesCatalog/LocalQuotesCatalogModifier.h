/*
 * Sets and resets the local CRCs of slices in the storage, with each call for a single slice
 * passed on as a list of one, so that both forms take the same path.
 */
#pragma once

#include "QuotesCatalog/Database/SQLiteSlicesStorage.h"
#include "QuotesCatalog/ILocalQuotesCatalogModifier.h"

namespace ortivel {

class LocalQuotesCatalogModifier final : public ILocalQuotesCatalogModifier
{
public:
    explicit LocalQuotesCatalogModifier(SQLiteSlicesStorage& storage) : storage_(storage) {}

    void setLocalCrc(const SlicePtr& slice, std::uint32_t crc, IOperationTimeoutController* busy) override
    {
        // The inner braces make the one item, the outer ones the list.
        setLocalCrcs({{slice, crc}}, busy);
    }

    void setLocalCrcs(const ServerCatalogItemList& items, IOperationTimeoutController* busy) override
    {
        storage_.localQuotes().setLocalCrcs(items, busy);
    }

    void resetLocalCrc(const SlicePtr& slice, IOperationTimeoutController* busy) override
    {
        resetLocalCrcs({slice}, busy);
    }

    void resetLocalCrcs(const SliceList& slices, IOperationTimeoutController* busy) override
    {
        storage_.localQuotes().resetLocalCrcs(slices, busy);
    }

private:
    // Not owned; the storage must outlive this object.
    SQLiteSlicesStorage& storage_;
};

} // namespace ortivel
