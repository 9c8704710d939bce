#include "BarBuilding/LongPeriodQuotes.h"

namespace ortivel {

namespace {

/// The timeframe of the hour history, from which long candles are built.
constexpr const char* kHours = "H1";

/// The start of the first candle that the hour history holds whole, or alone.
double getLongPeriodSwitchDate(const ITimeframes& timeframes, CandlePeriod::Unit unit, TradingOffsets offsets)
{
    if (!timeframes.contains(kHours))
        return 0.0;
    const Period single{unit, 1};
    const double longPeriodEnd = getCandleEnd(timeframes.getEndDate(getLongPeriodTimeframe(unit)), single, offsets);
    const double firstHour = timeframes.getStartDate(kHours);

    const double start = getCandleStart(firstHour, single, offsets);
    if (start >= longPeriodEnd || toMilliseconds(start) == toMilliseconds(firstHour))
        return start;
    const double end = getCandleEnd(firstHour, single, offsets);
    return end > timeframes.getEndDate(kHours) ? longPeriodEnd : end;
}

} // namespace

bool hasLongPeriodQuotes(const BarQuery& query, Period period, IInstrumentCatalog& catalog, TradingOffsets offsets,
                         double* switchDate, IOperationTimeoutController* busy)
{
    if (switchDate)
        *switchDate = 0.0;
    const char* const name = getLongPeriodTimeframe(period.unit);
    if (!name)
        return false;
    const TimeframesPtr timeframes = catalog.getTimeframes(query.instrument, query.priceStream, busy);
    if (!timeframes || !timeframes->contains(name))
        return false;
    if (switchDate)
        *switchDate = getLongPeriodSwitchDate(*timeframes, period.unit, offsets);

    const Period single{period.unit, 1};
    const double oldest = getCandleStart(timeframes->getStartDate(name), single, offsets);
    const double latest = getCandleStart(timeframes->getEndDate(name), single, offsets);

    // The last candle of several units can reach into the slice's history although it starts before it.
    const bool endsBefore = isGiven(query.endDate) && getCandleEnd(query.endDate, period, offsets) <= oldest;
    return !endsBefore && getCandleStart(query.startDate, period, offsets) <= latest;
}

} // namespace ortivel
