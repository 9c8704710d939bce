#pragma once

namespace ortivel {

/// What becomes of minute, hour and D1 candles that lie in the weekend.
enum WeekendCandleMode : int
{
    /// They are dropped.
    WeekendCandleHide = 0,
    /// They are delivered like any other. The default.
    WeekendCandleShow = 1,
    /// They become part of the first candle of the next trading week.
    WeekendCandleMergeToNextWeek = 2,
};

/// Where a candle's open price comes from.
enum OpenPriceCandlesMode : int
{
    /// The close of the candle before. The default.
    OpenPricePrevClose = 0,
    /// The candle's own first tick.
    OpenPriceFirstTick = 1,
};

/// Whether HTTP caches between the client and the archive may answer.
enum RequestCachingMode : int
{
    /// Requests go out as they are. The default.
    RequestCachingAllowed = 1,
    /// Every request gets no-cache headers and a random query parameter.
    RequestCachingDisabled = 2,
};

} // namespace ortivel
