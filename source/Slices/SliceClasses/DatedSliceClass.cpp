/*
 * Maps dates to slice positions and back for the timeframes that are cut by week, year or day.
 * findPosition() adds the lead that getDates() subtracts, so the two must change together, or a
 * date would fall outside the slice found for it. Hour bars have no lead in either direction.
 */
#include "Slices/SliceClasses/DatedSliceClass.h"

#include <algorithm>
#include <cmath>

namespace ortivel {

namespace {

/// How long before the midnight of its week or day a slice begins. It is the archive's, whatever the client's offsets.
constexpr double kSliceLead = 31.0 / kHoursPerDay;

constexpr auto kSecondsUnit = static_cast<CandlePeriod::Unit>(CandlePeriod::M + 1);

/// The calendar day of a date, or the nearest that exists. NaN counts as 0.
CalendarTime getCalendarDay(double date)
{
    // NaN is replaced first because std::clamp would pass it through. Infinite dates end at the
    // nearest limit.
    return variantTimeToSystemTime(std::isnan(date) ? 0.0 : std::clamp(date, kFirstCalendarDay, kLastCalendarDay))
        .value();
}

SliceDates getLeadingDates(double midnight, int days)
{
    // 31/24 has no exact binary value, so the start is rounded to a whole second.
    const double from = roundToSecond(midnight - kSliceLead);
    return {from, from + days};
}

} // namespace

SliceClass_m1::SliceClass_m1() : DatedSliceClass({.name = "m1", .unit = CandlePeriod::m, .estimatedSliceSize = 57628})
{}

SlicePosition SliceClass_m1::findPosition(double date) const
{
    // Saturday 17:00 plus 31 hours is Monday 00:00, the first moment of the new week; a second
    // earlier still falls on Sunday.
    const CalendarTime day = getCalendarDay(date + kSliceLead);
    const IsoWeek week = getIsoWeek(day.year, day.month, day.day);
    // The year is the ISO week's, not the day's: 1 January 2021 lies in week 53 of 2020.
    return {week.year, week.week};
}

SliceDates SliceClass_m1::getDates(SlicePosition position) const
{
    // Week 1 of 2024 has its Monday on 1 January, so it runs from 30 December 2023 17:00 to 6
    // January 2024 17:00.
    return getLeadingDates(getWeekStartDate(position.sliceNumber, position.year), kDaysPerWeek);
}

std::string SliceClass_m1::getArchiveName(const Slice& slice) const
{
    return std::to_string(slice.year) + '/' + std::to_string(slice.sliceNumber);
}

SliceClass_H1::SliceClass_H1() : DatedSliceClass({.name = "H1", .unit = CandlePeriod::H, .estimatedSliceSize = 57283})
{}

SlicePosition SliceClass_H1::findPosition(double date) const
{
    return {getCalendarDay(date).year, 1};
}

SliceDates SliceClass_H1::getDates(SlicePosition position) const
{
    const double from = getDate(position.year, 1, 1);
    return {from, from + getDaysInYear(position.year)};
}

std::string SliceClass_H1::getArchiveName(const Slice& slice) const
{
    return std::to_string(slice.year);
}

SliceClass_s10::SliceClass_s10()
    : DatedSliceClass({.name = "s10", .unit = kSecondsUnit, .unitSize = 10, .estimatedSliceSize = 8500})
{}

SlicePosition SliceClass_s10::findPosition(double date) const
{
    const CalendarTime day = getCalendarDay(date + kSliceLead);
    // The year is taken after the shift, so 30 December 17:00 already gives day 1 of the next
    // year.
    return {day.year, getDayOfYear(day.year, day.month, day.day)};
}

SliceDates SliceClass_s10::getDates(SlicePosition position) const
{
    // Day 1 is 1 January itself, hence the - 1. Day 60 of 2024 is 29 February, and its slice runs
    // from 27 February 17:00 to 28 February 17:00.
    return getLeadingDates(getDate(position.year, 1, 1) + (position.sliceNumber - 1), 1);
}

std::string SliceClass_s10::getArchiveName(const Slice& slice) const
{
    // The extra folder keeps day numbers apart from the week numbers of "m1", which lie directly
    // under the year.
    return std::to_string(slice.year) + "/s10/" + std::to_string(slice.sliceNumber);
}

} // namespace ortivel
