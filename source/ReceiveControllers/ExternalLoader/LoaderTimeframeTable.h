#pragma once

#include "Common/Calendar/Period.h"

#include <ortivel/IQuotesLoader.h>

#include <vector>

namespace ortivel {

/// The timeframes that the client's loader serves. It never changes.
class LoaderTimeframeTable
{
public:
    struct Entry
    {
        std::string timeframeName;
        Period period;
        /// 0 for ticks; a month counts 28 days.
        int lengthSeconds;
    };

    /// For a facade without a loader.
    LoaderTimeframeTable() = default;

    /// Asks the loader. Throws OrtivelException when it lists nothing, or a name that is no valid period.
    static LoaderTimeframeTable buildLoaderTimeframeTable(IQuotesLoader& loader);

    bool supportsTicks() const;

    /// The period itself if the loader serves it; else the longest timeframe whose bars tile one unit of it; else null.
    const Entry* findLoaderTimeframe(Period period) const;

private:
    /// Longest first.
    std::vector<Entry> entries_;
};

} // namespace ortivel
