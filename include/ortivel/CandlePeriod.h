#pragma once

#include <ortivel/Export.h>

namespace ortivel {

/// Periods and the trading calendar. Every function is pure and safe from any thread.
///
/// Dates, here and everywhere in the library, are OLE automation dates: days since 1899-12-30 00:00, in the archive's
/// time zone (New York). A date below 1e-9 means that none is given.
///
/// `dayOffsetHours` moves the start of the trading day from midnight: -7 starts it at 17:00 the evening before.
/// `weekOffsetDays` moves the first day of the trading week from Sunday: 1 makes it Monday.
class ORTIVEL_API CandlePeriod
{
public:
    /// Named by the letter that starts a period's name: ticks, minutes, hours, days, weeks, months.
    enum Unit : int
    {
        t = 0,
        m = 1,
        H = 2,
        D = 3,
        W = 4,
        M = 5,
    };

    CandlePeriod() = delete;

    /// Whether candles of this period exist: t1; minutes, hours and months that divide an hour, a day and a year
    /// into at least two; D1 to D365; W1 to W51.
    static bool validate(Unit unit, int count);

    /// Splits a name such as "m15" into unit and count, without validating them. False when it is no such name.
    static bool parsePeriod(const char* period, Unit& unit, int& count);

    /// The start of the trading day that holds the date.
    static double getTradingDayStart(double date, int dayOffsetHours);

    /// The trading month [start, end) that holds the date; both are 0 for a date outside the years 100 to 9999.
    static void getTradingMonth(double date, double& start, double& end, int dayOffsetHours);

    /// The trading year [start, end) that holds the date; both are 0 for a date outside the years 100 to 9999.
    static void getTradingYear(double date, double& start, double& end, int dayOffsetHours);

    /// The candle [start, end) that holds the date. False, leaving both untouched, for an invalid period or a date
    /// outside the years 100 to 9999.
    static bool getCandle(double date, double& start, double& end, Unit unit, int count, int dayOffsetHours,
                          int weekOffsetDays);

    /// Whether the date lies in the weekend gap. `gapStart` receives the start of that gap, or 0. A positive day
    /// offset has no gap.
    static bool isNonTrading(double date, int dayOffsetHours, double& gapStart);

    /// The start of the trading week that holds the date, taken to the nearest minute. Not exported.
    __attribute__((visibility("hidden"))) static double getWeekStart(double date, int dayOffsetHours,
                                                                     int weekOffsetDays);
};

} // namespace ortivel
