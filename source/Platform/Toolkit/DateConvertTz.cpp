#include "Platform/Toolkit/DateConvertTz.h"

#include "Platform/Os/CalendarTime.h"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

#include <chrono>
#include <stdexcept>

namespace zqtool3::date {
namespace {

constexpr cctz::civil_second kOleEpoch(1899, 12, 30);
constexpr double kFirstDayOf1900 = 2.0;

cctz::time_zone loadNewYork()
{
    cctz::time_zone zone;
    if (!cctz::load_time_zone("America/New_York", &zone))
        throw std::runtime_error("The time zone America/New_York is not installed");
    return zone;
}

cctz::time_zone zoneOf(eTimeZone zone)
{
    if (zone != NewYork)
        return cctz::utc_time_zone();
    static const cctz::time_zone newYork = loadNewYork();
    return newYork;
}

} // namespace

double DateConvertTz(double date, eTimeZone from, eTimeZone to)
{
    using namespace std::chrono;
    if (from == to || !ortivel::isCalendarDate(date) || date < kFirstDayOf1900)
        return date;

    // Whole milliseconds, so that a date a rounding error short of a change of the clocks is not taken to be before it.
    using Days = duration<double, days::period>;
    const milliseconds time = round<milliseconds>(Days(date));
    const cctz::civil_second source = kOleEpoch + floor<seconds>(time).count();
    const cctz::civil_second target = cctz::convert(zoneOf(from).lookup(source).pre, zoneOf(to));
    return Days(time + seconds(target - source)).count();
}

} // namespace zqtool3::date
