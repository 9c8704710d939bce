#pragma once

#include "Common/Calendar/OleDate.h"

#include <ortivel/CandlePeriod.h>
#include <ortivel/IError.h>

#include <optional>
#include <string>

namespace ortivel {

// The library's own side of CandlePeriod: periods and offsets as values.

struct Period
{
    CandlePeriod::Unit unit;
    int count;

    bool operator==(const Period&) const = default;

    bool isTicks() const { return unit == CandlePeriod::t; }

    /// Whether a candle can lie wholly in the weekend, so that the weekend mode applies: minutes, hours and D1.
    bool isMergeable() const
    {
        return unit == CandlePeriod::m || unit == CandlePeriod::H || (unit == CandlePeriod::D && count == 1);
    }
};

/// Where the client's trading days and weeks begin: hours after midnight, and days after Sunday.
struct TradingOffsets
{
    int dayHours = 0;
    int weekDays = 0;
};

/// The period of that name, if the name parses and the period is valid.
std::optional<Period> parseValidPeriod(const char* name);

/// The same, or an OrtivelException with the code and "Invalid timeframe".
Period requirePeriod(const std::string& name, ErrorCode::Value code = ErrorCode::InvalidArgument);

/// The same, refusing ticks as well.
Period requireBarPeriod(const std::string& name, ErrorCode::Value code = ErrorCode::InvalidArgument);

/// Throws ErrorCode::InvalidArgument when an end is given and the start is not before it.
void requireStartBeforeEnd(double startDate, double endDate);

/// The start of the candle that holds the date, both in whole seconds; 0 when no date is given. A date beyond the
/// calendar counts as its last day. The period must be valid.
double getCandleStart(double date, Period period, TradingOffsets offsets);

/// The end of that candle.
double getCandleEnd(double date, Period period, TradingOffsets offsets);

/// The length of one unit; a month counts 28 days. Ticks have none: an AssertException.
int getPeriodUnitSeconds(CandlePeriod::Unit unit);

/// How many whole base periods fit into the required one, which must not be shorter.
int getPeriodRatio(const char* basePeriod, const char* requiredPeriod);

/// The stored timeframe from which candles of the unit are built: "m1" or "H1". Ticks have none: an AssertException.
const char* getBaseTimeframe(CandlePeriod::Unit unit);

/// The timeframe of the whole-history slice for days, weeks and months; null for other units.
const char* getLongPeriodTimeframe(CandlePeriod::Unit unit);

} // namespace ortivel
