/*
 * Groups archive bars into candles of a given period, as an expected result for tests to compare
 * with. candles() walks the bars once, asks bounds() for the candle around each time, drops or
 * redirects weekend bars, and has add() merge the rest into a map keyed by candle start. Dates are
 * fractional days at the interface and whole seconds inside, so that boundaries compare exactly.
 */
#pragma once

#include "support/Candle.h"
#include "support/PriceArchive.h"

#include <ortivel/Modes.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace ortivel::test {

/// A candle as an archive would publish it.
inline ArchiveBar toArchiveBar(const Candle& candle)
{
    // Five values a side: bid open, high, low, close and volume at 0 to 4, then ask in the same
    // order from 5. A bar has one volume, taken from the bid side.
    const auto& v = candle.values;
    return {candle.date, {v[0], v[1], v[2], v[3]}, {v[5], v[6], v[7], v[8]}, v[4]};
}

/// Candles by a plain group-by, oldest bar first and in whole seconds. It shares no code with the library.
struct Reference
{
    std::string period;
    // In hours: -7 starts the day at 17:00 of the day before.
    int dayOffset = 0;
    int weekOffset = 0;
    WeekendCandleMode weekend = WeekendCandleShow;
    OpenPriceCandlesMode openPrice = OpenPricePrevClose;

    /// The candles of bars given oldest first, from the candle of `start` to that of `end`; 0 leaves a side open.
    Candles candles(const ArchiveBars& bars, double start = 0, double end = 0) const
    {
        // Both sides widen to whole candles: for H1, 10:20 to 12:10 takes bars from 10:00 up to,
        // but not including, 13:00.
        const Seconds from = start > 0 ? bounds(secondsOf(start)).first : 0;
        const Seconds to = end > 0 ? bounds(secondsOf(end)).second : INT64_MAX;
        std::map<Seconds, Candle> byStart;
        std::map<Seconds, bool> hasOwnBars;
        Seconds newest = 0;
        for (const ArchiveBar& bar : bars) {
            const Seconds time = secondsOf(bar.date);
            if (time < from || time >= to)
                continue;
            // Set before the weekend check, so that a hidden or moved bar still counts as the
            // newest time seen.
            newest = bounds(time).first;
            const bool isMoved = weekend != WeekendCandleShow && isMergeable() && isWeekend(time);
            if (isMoved && weekend == WeekendCandleHide)
                continue;
            const Seconds key = isMoved ? nextMonday(time) : newest;
            hasOwnBars[key] |= !isMoved;
            add(byStart, key, bar);
        }

        // A weekend makes a Monday candle on its own only when that candle is over before the range is.
        Candles series;
        // Walking backwards puts the newest candle first. With D1 and an open end, a Monday made
        // of weekend bars alone ends on Tuesday at 00:00, and the strict comparison keeps it only
        // once a bar of Wednesday or later was seen.
        for (auto entry = byStart.rbegin(); entry != byStart.rend(); ++entry) {
            if (hasOwnBars[entry->first] || bounds(entry->first).second < (end > 0 ? to : newest))
                series.push_back(entry->second);
        }
        return series;
    }

    double candleStart(double date) const { return dateOf(bounds(secondsOf(date)).first); }
    double candleEnd(double date) const { return dateOf(bounds(secondsOf(date)).second); }

private:
    using Seconds = std::int64_t;
    static constexpr Seconds kDay = 86400;
    static constexpr Seconds kWeek = 7 * kDay;
    static constexpr Seconds kYear2000 = 36526 * kDay;

    static Seconds secondsOf(double date) { return std::llround(date * kDay); }
    static double dateOf(Seconds seconds) { return static_cast<double>(seconds) / kDay; }
    static Seconds floorTo(Seconds time, Seconds origin, Seconds step)
    {
        // The second modulo keeps the remainder positive for times before the origin: -1 with
        // origin 0 and step 60 gives -60, not 0.
        return time - ((time - origin) % step + step) % step;
    }

    Seconds shift() const { return Seconds{dayOffset} * 3600; }
    bool isMergeable() const { return period[0] == 'm' || period[0] == 'H' || period == "D1"; }

    // Day 0 was a Saturday.
    bool isWeekend(Seconds time) const { return dayOffset <= 0 && time - floorTo(time, shift(), kWeek) < 2 * kDay; }
    Seconds nextMonday(Seconds time) const { return floorTo(time, shift(), kWeek) + 2 * kDay; }

    std::pair<Seconds, Seconds> bounds(Seconds time) const
    {
        const int count = std::stoi(period.substr(1));
        if (period[0] == 'M') {
            using namespace std::chrono;
            const year_month_day day{floor<days>(sys_seconds{seconds{time - shift() - kSecondsTo1970}})};
            // Months are grouped from January: for M6, August gives (8 - 1) / 6 * 6 = 6 months
            // after January, so July.
            const year_month first = day.year() / January + months{(unsigned{day.month()} - 1) / count * count};
            const auto start = [&](year_month month) {
                return sys_seconds{sys_days{month / 1}}.time_since_epoch().count() + kSecondsTo1970 + shift();
            };
            return {start(first), start(first + months{count})};
        }
        const Seconds length = count * (period[0] == 'm'   ? 60
                                        : period[0] == 'H' ? 3600
                                        : period[0] == 'D' ? kDay
                                                           : kWeek);
        // Weeks count from the last week start up to 2000-01-01, which is Sunday 1999-12-26
        // without offsets. Shorter periods count from the day start, 1999-12-31 17:00 for
        // dayOffset -7.
        const Seconds origin = period[0] == 'W' ? floorTo(kYear2000, (1 + weekOffset) * kDay + shift(), kWeek)
                                                : floorTo(kYear2000, shift(), kDay);
        const Seconds start = floorTo(time, origin, length);
        return {start, start + length};
    }

    void add(std::map<Seconds, Candle>& byStart, Seconds key, const ArchiveBar& bar) const
    {
        ArchiveBar::Prices bid = bar.bid;
        ArchiveBar::Prices ask = bar.ask;
        if (const auto& tick = bar.firstTick; tick && openPrice == OpenPriceFirstTick) {
            bid = {tick->bidOpen, tick->bidHigh, tick->bidLow, bid.close};
            ask = {tick->askOpen, tick->askHigh, tick->askLow, ask.close};
        }
        const Candle opened{dateOf(key), {bid.open, bid.high, bid.low, 0, 0, ask.open, ask.high, ask.low, 0, 0}};
        // An existing candle is left as it is, so the open stays that of the first bar. Close and
        // volume start at 0 and are filled in below, for the bid values and then for the ask
        // values five places on.
        double* set = byStart.try_emplace(key, opened).first->second.values.data();
        for (const ArchiveBar::Prices& prices : {bid, ask}) {
            set[1] = std::max(set[1], prices.high);
            set[2] = std::min(set[2], prices.low);
            set[3] = prices.close;
            set[4] += bar.volume;
            set += 5;
        }
    }
};

} // namespace ortivel::test
