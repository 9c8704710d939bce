/*
 * Implements the timeframes whose history is a single slice, at the fixed position kWholeHistory.
 * Each kind of walk leads to createIterator(), which yields the slice from createSlice() once, so
 * dates and direction have no effect. The concrete classes differ only in their properties and in
 * the name of their archive.
 */
#pragma once

#include "Slices/InfiniteSingleSliceIterator.h"
#include "Slices/SliceClasses/SliceClassBase.h"

namespace ortivel {

/// A slice class whose one slice holds the whole history. Every date and every range, even a reversed one, gives it.
class SliceClass_LongPeriodBase : public SliceClassBase
{
public:
    SlicesIteratorPtr createIterator(const std::string& instrument, const std::string& priceStream, double from,
                                     double /*to*/) const final
    {
        return std::make_unique<InfiniteSingleSliceIterator>(createSlice(instrument, priceStream, from));
    }

    SlicesIteratorPtr createReverseIterator(const std::string& instrument, const std::string& priceStream, double from,
                                            double to) const final
    {
        // With one slice, both directions are the same walk.
        return createIterator(instrument, priceStream, from, to);
    }

    SlicesIteratorPtr createBackIterator(const Slice& from, const Slice& /*to*/) const final
    {
        // Only the instrument and price stream of `from` matter. The zeros are placeholders that
        // createSlice() ignores, and unlike the dated classes this one does not check that the two
        // slices match.
        return createIterator(from.instrument, from.priceStream, 0.0, 0.0);
    }

    SlicePtr createSlice(const std::string& instrument, const std::string& priceStream, double /*date*/) const final
    {
        return Slice::create(*this, instrument, priceStream, kWholeHistory);
    }

    std::optional<SliceDates> getSliceDates(const Slice& slice) const final
    {
        // Both dates 0 mean that the slice has no bounds. Read as [from, to) they would be an
        // empty range, so callers must treat them apart.
        return isValidSlice(slice.position()) ? std::optional(SliceDates{0.0, 0.0}) : std::nullopt;
    }

    // Any other position is refused, also {2024, 1}, which is a valid one for "H1".
    bool isValidSlice(SlicePosition position) const final { return position == kWholeHistory; }

protected:
    SliceClass_LongPeriodBase(Properties properties, const char* archiveName)
        : SliceClassBase(properties), archiveName_(archiveName)
    {}

private:
    std::string getArchiveName(const Slice& /*slice*/) const final { return archiveName_; }

    // Not copied, so it must outlive the class object, as the literals below do.
    const char* const archiveName_;
};

class SliceClass_D1 final : public SliceClass_LongPeriodBase
{
public:
    SliceClass_D1()
        : SliceClass_LongPeriodBase({.name = "D1", .unit = CandlePeriod::D, .estimatedSliceSize = 190953}, "daily")
    {}
};

class SliceClass_W1 final : public SliceClass_LongPeriodBase
{
public:
    SliceClass_W1()
        : SliceClass_LongPeriodBase({.name = "W1", .unit = CandlePeriod::W, .estimatedSliceSize = 27202}, "weekly")
    {}
};

// Differs from the minute class "m1" only by the case of its name, so names must be compared with
// case.
class SliceClass_M1 final : public SliceClass_LongPeriodBase
{
public:
    SliceClass_M1()
        : SliceClass_LongPeriodBase({.name = "M1", .unit = CandlePeriod::M, .estimatedSliceSize = 6277}, "monthly")
    {}
};

} // namespace ortivel
