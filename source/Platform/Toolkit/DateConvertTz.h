#pragma once

namespace zqtool3::date {

enum eTimeZone : int
{
    /// With daylight saving.
    NewYork = 1,
    Utc = 2,
};

/// The OLE date that the clocks of `to` show when those of `from` show `date`.
///
/// A time that a change of the clocks skips or repeats is read with the offset from before the change. What is no date
/// between 1900 and 9999, NaN and zero included, comes back unchanged. Throws std::runtime_error when the system has
/// no time-zone data.
double DateConvertTz(double date, eTimeZone from, eTimeZone to);

} // namespace zqtool3::date
