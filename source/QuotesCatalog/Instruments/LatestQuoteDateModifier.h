#pragma once

#include "Common/Calendar/Period.h"
#include "QuotesCatalog/Instruments/ITimeframes.h"

namespace ortivel {

/// Makes "D1", "W1" and "M1" end with the last hour candle, because the archive renews its hours more often than these,
/// and begin with one of the client's trading days. A list without "H1" stays as it is.
class LatestQuoteDateModifier final : public ITimeframesModifier
{
public:
    explicit LatestQuoteDateModifier(TradingOffsets offsets) : offsets_(offsets) {}

    TimeframesPtr modify(std::vector<TimeframeEntry> entries) const override;

private:
    const TradingOffsets offsets_;
};

} // namespace ortivel
