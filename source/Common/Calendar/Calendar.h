#pragma once

#include "Common/Calendar/OleDate.h"

namespace ortivel {

// Days and ISO 8601 weeks of the Gregorian calendar. These functions are defined for every year, also outside the range
// of OLE dates, so that a number from a damaged catalog can be tested with them.

/// The calendar repeats after 400 years, weekdays included.
constexpr int kYearsPerCycle = 400;
constexpr int kDaysPerCycle = 146097;

/// Weeks start on Monday, and week 1 holds 4 January; so the week's year may differ from its days'.
struct IsoWeek
{
    int year;
    int week;
};

/// The date of that day's midnight.
double getDate(int year, int month, int day);

/// Sunday is 0.
int getDayOfWeek(int year, int month, int day);

/// 1 for 1 January.
int getDayOfYear(int year, int month, int day);

int getDaysInYear(int year);

IsoWeek getIsoWeek(int year, int month, int day);

/// The date of the week's Monday. The week is not compared with the length of the year.
double getWeekStartDate(int week, int year);

/// 52 or 53.
int getWeeksInYear(int year);

} // namespace ortivel
