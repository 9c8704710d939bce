/*
 * Parses period names into checked periods, and works out candle bounds, unit lengths and ratios
 * in whole seconds. The period checks throw with the caller's error code, whereas the candle
 * functions return 0 for a date that is not given. The timeframe functions map a unit to the name
 * of the bars used for it.
 */
#include "Common/Calendar/Period.h"

#include "Common/Errors/AssertException.h"
#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

namespace ortivel {

namespace {

struct Candle
{
    double start = 0.0;
    double end = 0.0;
};

Candle getCandleInSeconds(double date, Period period, TradingOffsets offsets)
{
    Candle candle;
    if (isGiven(date)) {
        const double rounded = roundToSecond(date);
        // A date past the calendar is taken as its last day. The result is not looked at, because
        // a refused period leaves both bounds at 0.
        CandlePeriod::getCandle(isCalendarDate(rounded) ? rounded : kLastCalendarDay, candle.start, candle.end,
                                period.unit, period.count, offsets.dayHours, offsets.weekDays);
    }
    return {roundToSecond(candle.start), roundToSecond(candle.end)};
}

std::int64_t getPeriodSeconds(const char* name)
{
    Period period{};
    // Only the form of the name and a positive count are checked, not validate(), so m60 is
    // accepted here and counts as 3600 seconds.
    if (!CandlePeriod::parsePeriod(name, period.unit, period.count) || period.count < 1)
        throwAssertException();
    return std::int64_t{getPeriodUnitSeconds(period.unit)} * period.count;
}

} // namespace

std::optional<Period> parseValidPeriod(const char* name)
{
    Period period{};
    if (CandlePeriod::parsePeriod(name, period.unit, period.count) && CandlePeriod::validate(period.unit, period.count))
        return period;
    return std::nullopt;
}

Period requirePeriod(const std::string& name, ErrorCode::Value code)
{
    if (const std::optional<Period> period = parseValidPeriod(name.c_str()))
        return *period;
    throw OrtivelException(formatInvalidTimeframe(name), code);
}

Period requireBarPeriod(const std::string& name, ErrorCode::Value code)
{
    const Period period = requirePeriod(name, code);
    if (period.isTicks())
        throw OrtivelException(formatInvalidTimeframe(name), code);
    return period;
}

void requireStartBeforeEnd(double startDate, double endDate)
{
    // Without an end date the range is open and nothing is compared. Dates that fall into the same
    // millisecond count as equal and are refused.
    if (isGiven(endDate) && toMilliseconds(startDate) >= toMilliseconds(endDate))
        throw OrtivelException(formatStartAfterEnd(), ErrorCode::InvalidArgument);
}

double getCandleStart(double date, Period period, TradingOffsets offsets)
{
    return getCandleInSeconds(date, period, offsets).start;
}

double getCandleEnd(double date, Period period, TradingOffsets offsets)
{
    return getCandleInSeconds(date, period, offsets).end;
}

int getPeriodUnitSeconds(CandlePeriod::Unit unit)
{
    // Months are counted at their shortest, so the ratio of M1 to D1 is 28, and no real month
    // holds fewer days.
    constexpr int kDaysPerShortestMonth = 28;
    switch (unit) {
    case CandlePeriod::m:
        return kSecondsPerMinute;
    case CandlePeriod::H:
        return kSecondsPerHour;
    case CandlePeriod::D:
        return kSecondsPerDay;
    case CandlePeriod::W:
        return kDaysPerWeek * kSecondsPerDay;
    case CandlePeriod::M:
        return kDaysPerShortestMonth * kSecondsPerDay;
    default:
        throwAssertException("unexpected period unit");
    }
}

int getPeriodRatio(const char* basePeriod, const char* requiredPeriod)
{
    const std::int64_t base = getPeriodSeconds(basePeriod);
    const std::int64_t required = getPeriodSeconds(requiredPeriod);
    if (base > required)
        throwAssertException("base period must be less than required period");
    // The division rounds down: D1 over H1 gives 24, and D1 over H5 gives 4.
    return static_cast<int>(required / base);
}

const char* getBaseTimeframe(CandlePeriod::Unit unit)
{
    if (unit == CandlePeriod::t)
        throwAssertException("Ticks are not supported");
    // This relies on the enum running from hours through months without a break; minutes fall
    // through to m1.
    return unit >= CandlePeriod::H && unit <= CandlePeriod::M ? "H1" : "m1";
}

const char* getLongPeriodTimeframe(CandlePeriod::Unit unit)
{
    switch (unit) {
    case CandlePeriod::D:
        return "D1";
    case CandlePeriod::W:
        return "W1";
    case CandlePeriod::M:
        return "M1";
    default:
        return nullptr;
    }
}

} // namespace ortivel
