#pragma once

#include "Slices/EmptySliceIterator.h"
#include "Slices/SliceClasses/SliceClassBase.h"
#include "Slices/SliceRangeIterator.h"

namespace ortivel {

/// A slice class that cuts history by the calendar. A variant says where a date lies and which dates a slice covers.
template <class Iterator, class ReverseIterator>
class DatedSliceClass : public SliceClassBase
{
public:
    SlicesIteratorPtr createIterator(const std::string& instrument, const std::string& priceStream, double from,
                                     double to) const final
    {
        return createWalk<Iterator>(instrument, priceStream, findPosition(from), findPosition(to));
    }

    SlicesIteratorPtr createReverseIterator(const std::string& instrument, const std::string& priceStream, double from,
                                            double to) const final
    {
        return createWalk<ReverseIterator>(instrument, priceStream, findPosition(from), findPosition(to));
    }

    SlicesIteratorPtr createBackIterator(const Slice& from, const Slice& to) const final
    {
        assertThat(from.timeframe == getName());
        assertThat(to.timeframe == getName());
        assertThat(from.instrument == to.instrument);
        return createWalk<ReverseIterator>(from.instrument, from.priceStream, getPosition(from), getPosition(to));
    }

    SlicePtr createSlice(const std::string& instrument, const std::string& priceStream, double date) const final
    {
        return Slice::create(*this, instrument, priceStream, findPosition(date));
    }

    std::optional<SliceDates> getSliceDates(const Slice& slice) const final
    {
        const SlicePosition position = getPosition(slice);
        return isValidSlice(position) ? std::optional(getDates(position)) : std::nullopt;
    }

    bool isValidSlice(SlicePosition position) const final { return Iterator::Numbering::isValid(position); }

protected:
    using SliceClassBase::SliceClassBase;

private:
    /// Where the slice that holds the date lies.
    virtual SlicePosition findPosition(double date) const = 0;

    /// The position is a valid one.
    virtual SliceDates getDates(SlicePosition position) const = 0;

    virtual SlicePosition getPosition(const Slice& slice) const { return slice.position(); }

    template <class Walk>
    SlicesIteratorPtr createWalk(const std::string& instrument, const std::string& priceStream, SlicePosition from,
                                 SlicePosition to) const
    {
        if (from > to)
            return std::make_unique<EmptySliceIterator>();
        return std::make_unique<Walk>(*this, instrument, priceStream, from, to);
    }
};

/// Minute bars: one slice for each ISO week, from 17:00 on the Saturday before its Monday.
class SliceClass_m1 final : public DatedSliceClass<SlicesIterator_m1, ReverseSlicesIterator_m1>
{
public:
    SliceClass_m1();

private:
    SlicePosition findPosition(double date) const override;
    SliceDates getDates(SlicePosition position) const override;
    std::string getArchiveName(const Slice& slice) const override;
};

/// Hour bars: one slice for each calendar year.
class SliceClass_H1 final : public DatedSliceClass<SlicesIterator_H1, ReverseSlicesIterator_H1>
{
public:
    SliceClass_H1();

private:
    SlicePosition findPosition(double date) const override;
    SliceDates getDates(SlicePosition position) const override;
    std::string getArchiveName(const Slice& slice) const override;

    /// The year alone tells these slices apart.
    SlicePosition getPosition(const Slice& slice) const override { return {slice.year, 1}; }
};

/// Ten-second bars: one slice for each day of the year, from 17:00 two days before it.
class SliceClass_s10 final : public DatedSliceClass<SlicesIterator_s10, ReverseSlicesIterator_s10>
{
public:
    SliceClass_s10();

private:
    SlicePosition findPosition(double date) const override;
    SliceDates getDates(SlicePosition position) const override;
    std::string getArchiveName(const Slice& slice) const override;
};

} // namespace ortivel
