#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ortivel {

/// The dates of the oldest and the latest quote of one stored timeframe.
struct TimeframeEntry
{
    std::string timeframe;
    double startDate = 0.0;
    double endDate = 0.0;
};

/// An instrument's timeframes, sorted by name. It never changes. What is absent reads as null or 0.
class ITimeframes
{
public:
    virtual ~ITimeframes() = default;

    virtual int size() const = 0;
    virtual const char* getTimeframe(int index) const = 0;
    virtual bool contains(const char* name) const = 0;
    virtual double getStartDate(int index) const = 0;
    virtual double getStartDate(const char* name) const = 0;
    virtual double getEndDate(int index) const = 0;
    virtual double getEndDate(const char* name) const = 0;
};

using TimeframesPtr = std::shared_ptr<const ITimeframes>;

/// Rewrites an instrument's timeframes on their way to the client.
class ITimeframesModifier
{
public:
    virtual ~ITimeframesModifier() = default;

    virtual TimeframesPtr modify(std::vector<TimeframeEntry> entries) const = 0;
};

} // namespace ortivel
