#pragma once

#include "Common/Counting/RefCounted.h"

#include <compare>
#include <string>
#include <vector>

namespace ortivel {

class ISliceClass;
class Slice;

using SlicePtr = Ref<const Slice>;
using SliceList = std::vector<SlicePtr>;

/// A slice's place in its timeframe. Older slices compare less.
struct SlicePosition
{
    int year;
    int sliceNumber;

    auto operator<=>(const SlicePosition&) const = default;
};

/// The position of the one slice that holds the whole history of "D1", "W1" or "M1".
constexpr SlicePosition kWholeHistory{0, 1};

/// The unit in which history is published, downloaded and stored: a week of minute bars, a year of hour bars, or all
/// the day, week or month bars of one instrument and price stream. It never changes, and threads share it freely.
class Slice final : public RefCounted<Slice>
{
public:
    /// The timeframe is the name of the class, which must outlive the slice's use.
    static SlicePtr create(const ISliceClass& sliceClass, std::string instrument, std::string priceStream,
                           SlicePosition position);

    SlicePosition position() const { return {year, sliceNumber}; }

    /// The price stream is not compared.
    bool operator==(const Slice& other) const;

    const ISliceClass& sliceClass;
    const std::string instrument;
    const std::string priceStream;
    const std::string timeframe;

    /// The ISO week's year for "m1", the calendar year for "H1" and "s10", else 0.
    const int year;

    /// The ISO week for "m1", the day of the year for "s10", else 1.
    const int sliceNumber;

private:
    Slice(const ISliceClass& itsClass, std::string itsInstrument, std::string itsPriceStream, SlicePosition position);
};

} // namespace ortivel
