#pragma once

#include "BarBuilding/BarQuery.h"
#include "Prepare/PrepareServices.h"

namespace ortivel {

/// Guesses, generously, how many bytes a prepare task is about to store.
class SizeEstimator
{
public:
    explicit SizeEstimator(const PrepareServices& services) : services_(services) {}

    static std::int64_t estimateStandartPrepareSpace(const ServerCatalogItemList& slices);

    /// For the slices that the candles would span if the market never closed; at least 1024. The query's price stream
    /// is resolved, and the caller holds the cache's read lock.
    std::int64_t estimateMinCountPrepareSpace(const BarQuery& query, Period period,
                                              IOperationTimeoutController& busy) const;

private:
    const PrepareServices& services_;
};

} // namespace ortivel
