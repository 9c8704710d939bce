#pragma once

#include "BarBuilding/Policies/IBarBuildsPolicy.h"

namespace ortivel {

/// Delivers every candle.
class StandardReverseBarBuildsPolicy final : public IBarBuildsPolicy
{
public:
    Verdict classify(const Bar& /*pending*/, double /*candleStart*/) const override { return Verdict::Emit; }
    bool acceptLastCandle(const Bar& /*pending*/) const override { return true; }
};

} // namespace ortivel
