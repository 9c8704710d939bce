/*
 * Estimates download sizes by adding a fixed figure per missing slice, chosen by the unit of its
 * timeframe.
 */
#include "Prepare/SizeEstimator.h"

#include "Prepare/PrepareEnumerateController.h"

namespace ortivel {

namespace {

constexpr std::int64_t kSmallestReservation = 1024;

std::int64_t getSliceSizeEstimate(CandlePeriod::Unit unit)
{
    // Indexed by the unit's numeric value, so the table must follow the order of the enum.
    constexpr std::int64_t kBytesByUnit[] = {0, 1175168, 1021740, 1000000, 250000, 150000};
    return kBytesByUnit[unit];
}

double getPeriodLengthInDays(Period period)
{
    // Months vary in length, so a mean stands in: two months count as about 60.87 days.
    constexpr double kDaysPerMeanMonth = 30.4368499;
    return period.count *
           (period.unit == CandlePeriod::M ? kDaysPerMeanMonth : fromSeconds(getPeriodUnitSeconds(period.unit)));
}

} // namespace

std::int64_t SizeEstimator::estimateStandartPrepareSpace(const ServerCatalogItemList& slices)
{
    std::int64_t bytes = 0;
    for (const ServerCatalogItem& item : slices)
        bytes += getSliceSizeEstimate(requirePeriod(item.slice->timeframe).unit);
    return bytes;
}

std::int64_t SizeEstimator::estimateMinCountPrepareSpace(const BarQuery& query, Period period,
                                                         IOperationTimeoutController& busy) const
{
    PrepareEnumerateController slices(services_, query, period, busy);
    const SlicePtr last = slices.getLastSlice();
    const double lastStart = last->sliceClass.getSliceDates(*last).value_or(SliceDates{}).from;
    // Counts back from the start of the last slice, so that slice comes on top: 100 one-day
    // candles reach 100 days before it.
    slices.addBaseSlices(lastStart - query.getEffectiveCount() * getPeriodLengthInDays(period), *last);
    slices.addLongPeriodSlice();
    // With nothing missing the sum is 0, and the minimum of 1024 applies.
    return std::max(estimateStandartPrepareSpace(slices.missing()), kSmallestReservation);
}

} // namespace ortivel
