#pragma once

#include "Common/Calendar/OleDate.h"
#include "Common/Tasks/RunClaim.h"

#include <ortivel/Modes.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <string>

namespace ortivel {

/// The candles that a client asks to have prepared or delivered.
struct BarQuery
{
    static constexpr int kDefaultCount = 300;

    std::string instrument;
    /// Empty for the instrument's default stream, until that is resolved.
    std::string priceStream;
    std::string timeframe;
    double startDate = 0.0;
    double endDate = 0.0;
    int count = 0;

    /// Whether it asks for all of a range, rather than for a number of candles.
    bool isDateRange() const { return count < 1 && isGiven(startDate); }

    /// The number of candles, where it asks for a number.
    int getEffectiveCount() const { return count > 0 ? count : kDefaultCount; }
};

/// The facade's modes at the moment a task starts.
struct CandleModes
{
    WeekendCandleMode weekend = WeekendCandleShow;
    OpenPriceCandlesMode openPrice = OpenPricePrevClose;
};

/// The getters that prepare and receive tasks share.
template <class Interface>
class BarQueryTask : public TThreadSafeAddRefImpl<Interface>, public RunClaim
{
public:
    const BarQuery& query() const { return query_; }

    const char* getInstrument() final { return query_.instrument.c_str(); }
    const char* getPriceStream() final { return query_.priceStream.c_str(); }
    const char* getTimeframe() final { return query_.timeframe.c_str(); }
    double getStartDate() final { return query_.startDate; }
    double getEndDate() final { return query_.endDate; }

protected:
    explicit BarQueryTask(BarQuery query) : query_(std::move(query)) {}

private:
    const BarQuery query_;
};

} // namespace ortivel
