#pragma once

#include "SliceQuotesLocalStorage/FileLocationStrategy/SliceFileLocationStrategy.h"

#include <string_view>

namespace ortivel {

/// The strategy of each timeframe that is stored. "s10" is not.
class FileLocationStrategies
{
public:
    /// Null when the timeframe has none.
    const ISliceFileLocationStrategy* find(std::string_view timeframe) const;

    /// The strategy of a timeframe that is known to have one; an AssertException otherwise.
    const ISliceFileLocationStrategy& get(std::string_view timeframe) const;

private:
    SliceFileLocationStrategy_m1 minutes_;
    SliceFileLocationStrategy_H1 hours_;
    SliceFileLocationStrategy_D1 days_;
    SliceFileLocationStrategy_W1 weeks_;
    SliceFileLocationStrategyMonth1 months_;
};

} // namespace ortivel
