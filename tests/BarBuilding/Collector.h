#pragma once

#include "Slices/ILocalBarQuotesReceiver.h"
#include "support/Candle.h"

namespace ortivel::test {

/// The end of a chain under test.
struct Collector final : ILocalBarQuotesReceiver
{
    Candles candles;
    bool wantsMore = true;

    bool onBar(const Bar& b) override
    {
        candles.push_back(
            {b.date, {b.open1, b.high1, b.low1, b.close1, b.volume1, b.open2, b.high2, b.low2, b.close2, b.volume2}});
        return wantsMore;
    }
};

/// A bar of volume 1, so that a candle's volume counts its bars.
inline Bar barAt(double date)
{
    return {date, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}

} // namespace ortivel::test
