#pragma once

#include "Common/Errors/AssertException.h"
#include "Common/Errors/Messages.h"
#include "Slices/ISlicesIterator.h"

#include <ortivel/CandlePeriod.h>

#include <optional>
#include <string>
#include <string_view>

namespace ortivel {

/// [from, to)
struct SliceDates
{
    double from;
    double to;
};

/// The rules of one stored timeframe. It has no state, so any thread may ask. Ranges include both ends, and a date
/// outside the calendar counts as the nearest one inside.
class ISliceClass
{
public:
    virtual ~ISliceClass() = default;

    /// "m1", "H1", "s10", "D1", "W1" or "M1".
    virtual const char* getName() const = 0;

    /// Seconds have a value of their own, beyond the candle units.
    virtual CandlePeriod::Unit getUnit() const = 0;
    virtual int getUnitSize() const = 0;

    /// The slices that hold the dates from..to, oldest first.
    virtual SlicesIteratorPtr createIterator(const std::string& instrument, const std::string& priceStream, double from,
                                             double to) const = 0;

    /// The same, newest first.
    virtual SlicesIteratorPtr createReverseIterator(const std::string& instrument, const std::string& priceStream,
                                                    double from, double to) const = 0;

    /// From `to` back to `from`. Both must be of this class and of one instrument.
    virtual SlicesIteratorPtr createBackIterator(const Slice& from, const Slice& to) const = 0;

    /// The slice that holds the date.
    virtual SlicePtr createSlice(const std::string& instrument, const std::string& priceStream, double date) const = 0;

    /// Nothing for a slice that cannot exist. A whole-history slice has both dates 0.
    virtual std::optional<SliceDates> getSliceDates(const Slice& slice) const = 0;

    /// The path of the slice's archive below the server's URL prefix, not yet percent-encoded.
    virtual std::string getRemotePath(const Slice& slice) const = 0;

    /// How long a quotes catalog counts as fresh.
    virtual int getCatalogRefreshMinutes() const = 0;

    virtual bool isValidSlice(SlicePosition position) const = 0;

    /// The typical size of a slice's archive, in bytes.
    virtual int getEstimatedSliceSize() const = 0;
};

/// Owns the slice classes. SliceClassesProvider is the implementation.
class ISliceClassesProvider
{
public:
    virtual ~ISliceClassesProvider() = default;

    /// The class of exactly this name, or null.
    virtual const ISliceClass* getSliceClass(std::string_view name) const = 0;

    /// The class of a name that is known to have one; an AssertException otherwise.
    const ISliceClass& requireSliceClass(std::string_view name) const
    {
        const ISliceClass* const sliceClass = getSliceClass(name);
        if (!sliceClass)
            throwAssertException(formatOnlyBasicTimeframes(name).c_str());
        return *sliceClass;
    }
};

} // namespace ortivel
