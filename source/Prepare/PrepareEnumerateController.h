#pragma once

#include "BarBuilding/BarQuery.h"
#include "Prepare/PrepareServices.h"

namespace ortivel {

/// Sorts the slices of a query into those that the cache holds in the server's version and those to download.
/// The caller holds the cache's read lock.
class PrepareEnumerateController
{
public:
    /// The query's price stream is resolved. All the arguments must outlive the controller.
    PrepareEnumerateController(const PrepareServices& services, const BarQuery& query, Period period,
                               IOperationTimeoutController& busy);

    /// The base slice in which the query ends; without an end date, the newest that the server has. Throws
    /// OrtivelException when it has none.
    SlicePtr getLastSlice() const;

    /// Adds the base slices from `last` back to the one in which the candle of `startDate` begins.
    void addBaseSlices(double startDate, const Slice& last);

    /// Adds the whole-history slice, if the query reaches it. Returns the number of catalog rows that it found.
    int addLongPeriodSlice();

    /// Newest first.
    const ServerCatalogItemList& missing() const { return missing_; }
    const SliceList& current() const { return current_; }

private:
    int addSlices(const std::string& timeframe, SlicePosition first, SlicePosition last);

    const PrepareServices& services_;
    const BarQuery& query_;
    const Period period_;
    const ISliceClass& baseClass_;
    IOperationTimeoutController& busy_;
    ServerCatalogItemList missing_;
    SliceList current_;
};

} // namespace ortivel
