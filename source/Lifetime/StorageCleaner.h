#pragma once

#include "Lifetime/ILifetimeRegistry.h"
#include "QuotesCatalog/ILocalQuotesCatalogModifier.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/FileLocationStrategies.h"

#include <string>

namespace ortivel {

class IStorageCleaner
{
public:
    virtual ~IStorageCleaner() = default;

    /// Removes idle history files, least recently used first, until their registered sizes reach the amount, and
    /// returns the sum. A cancel stops it between two files. The caller holds the write lock.
    virtual std::int64_t clean(std::int64_t amountBytes, const ICancelController& operation,
                               IOperationTimeoutController* busy) = 0;
};

class StorageCleaner final : public IStorageCleaner
{
public:
    /// `basePath` is the cache directory, ending in '/'.
    StorageCleaner(std::string basePath, const FileLocationStrategies& strategies, ILifetimeRegistry& registry,
                   ILocalQuotesCatalogModifier& catalog)
        : basePath_(std::move(basePath)), strategies_(strategies), registry_(registry), catalog_(catalog)
    {}

    std::int64_t clean(std::int64_t amountBytes, const ICancelController& operation,
                       IOperationTimeoutController* busy) override;

private:
    void removeFile(const SlicePtr& slice, IOperationTimeoutController* busy);

    const std::string basePath_;
    const FileLocationStrategies& strategies_;
    ILifetimeRegistry& registry_;
    ILocalQuotesCatalogModifier& catalog_;
};

} // namespace ortivel
