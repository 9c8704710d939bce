#pragma once

#include "Prepare/MinCount/ReverseBarStream.h"

#include <ortivel/QuotesPreparedStatus.h>

namespace ortivel {

/// The walk back through history that counts a query's candles. It cannot know beforehand which slices hold them, so it
/// builds them just as receiving will. For one thread, which holds the cache's read lock. Failures are exceptions.
class MinCountWalk
{
public:
    /// Finds the slices to walk; a catalog without any is an OrtivelException. Both references must outlive the walk.
    MinCountWalk(const PrepareServices& services, BarQuery query, CandleModes modes, IOperationTimeoutController& busy);

    /// With its price stream resolved.
    const BarQuery& query() const { return query_; }
    Period period() const { return period_; }

    /// Walks until there are enough candles, fetching what is missing. `onCandle` hears each, and may stop the walk.
    void prepare(const ReverseBarStream::Fetch& fetch, const std::function<bool()>& onCandle);

    /// Walks the cache alone, and marks what it read as just used.
    QuotesPreparedStatus checkPrepared();

private:
    struct Result
    {
        ReverseBarStreamResult end;
        SliceList localSlices;
    };

    SlicePtr computeSliceRange(const ISliceClass& baseClass);
    void createBackStream();
    Result read(const ReverseBarStream::Fetch& fetch, const std::function<bool()>& onCandle);

    const PrepareServices& services_;
    BarQuery query_;
    const Period period_;
    const CandleModes modes_;
    IOperationTimeoutController& busy_;

    /// The end of the newest candle that counts.
    double effectiveEndDate_ = 0.0;
    CombinedBackStream slices_;
};

} // namespace ortivel
