#pragma once

namespace ortivel {

/// One bar of any period: its start, then two price sets.
struct Bar
{
    double date;
    double open1, high1, low1, close1, volume1;
    double open2, high2, low2, close2, volume2;

    bool operator==(const Bar&) const = default;
};

/// A stored bar. History files hold it byte for byte.
struct SliceBar
{
    /// The bar under OpenPricePrevClose.
    Bar bar;

    /// What differs under OpenPriceFirstTick.
    double firstTickOpen1, firstTickHigh1, firstTickLow1;
    double firstTickOpen2, firstTickHigh2, firstTickLow2;

    bool operator==(const SliceBar&) const = default;
};

static_assert(sizeof(SliceBar) == 136);

} // namespace ortivel
