/*
 * Holds an instrument's timeframes and reads them by index or by name. The getters here go through
 * the two find() overloads, which give null for what is absent, and startOf() and endOf() turn
 * that null into 0. The constructor sorts the entries and no method changes them later, which the
 * search by name depends on.
 */
#pragma once

#include "QuotesCatalog/Instruments/ITimeframes.h"

namespace ortivel {

class Timeframes final : public ITimeframes
{
public:
    /// Of entries with one name, the first answers to it.
    explicit Timeframes(std::vector<TimeframeEntry> entries);

    int size() const override { return static_cast<int>(entries_.size()); }
    const char* getTimeframe(int index) const override;
    bool contains(const char* name) const override { return find(name) != nullptr; }
    double getStartDate(int index) const override { return startOf(find(index)); }
    double getStartDate(const char* name) const override { return startOf(find(name)); }
    double getEndDate(int index) const override { return endOf(find(index)); }
    double getEndDate(const char* name) const override { return endOf(find(name)); }

private:
    const TimeframeEntry* find(int index) const;
    const TimeframeEntry* find(const char* name) const;
    // A result of 0 does not tell an absent timeframe from a stored date of 0; contains() does,
    // for a name.
    static double startOf(const TimeframeEntry* entry) { return entry ? entry->startDate : 0.0; }
    static double endOf(const TimeframeEntry* entry) { return entry ? entry->endDate : 0.0; }

    std::vector<TimeframeEntry> entries_;
};

} // namespace ortivel
