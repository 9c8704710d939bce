#pragma once

#include "Common/Calendar/Period.h"
#include "SliceQuotesLocalStorage/IQuotesLocalStorageFacade.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// The archive dates its day, week and month bars by days that begin at 17:00 the evening before, and by weeks that
/// begin on Sunday. This moves them by as much as the client's offsets differ from that.
class LongPeriodDateModifier final : public IQuotesDateModifier
{
public:
    explicit LongPeriodDateModifier(TradingOffsets offsets)
        : hourShift_((offsets.dayHours - kArchiveDayOffsetHours) / kHoursPerDay), dayShift_(offsets.weekDays)
    {}

    /// False when modify() leaves every date of the slice as it is, whatever the offsets.
    static bool appliesTo(const Slice& slice) { return getLongPeriodTimeframe(slice.sliceClass.getUnit()) != nullptr; }

    double modify(double date, const Slice& slice) const override
    {
        if (!appliesTo(slice))
            return date;
        return slice.sliceClass.getUnit() == CandlePeriod::W ? date + hourShift_ + dayShift_ : date + hourShift_;
    }

private:
    static constexpr double kArchiveDayOffsetHours = -7;

    // Both in days.
    const double hourShift_;
    const double dayShift_;
};

} // namespace ortivel
