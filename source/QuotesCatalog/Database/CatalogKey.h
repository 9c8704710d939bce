#pragma once

#include "Slices/Slice.h"

#include <string>

namespace ortivel {

/// Names the catalog of one stored timeframe.
struct CatalogKey
{
    std::string instrument;
    std::string priceStream;
    std::string timeframe;

    static CatalogKey of(const Slice& slice) { return {slice.instrument, slice.priceStream, slice.timeframe}; }

    bool operator==(const CatalogKey&) const = default;
};

} // namespace ortivel
