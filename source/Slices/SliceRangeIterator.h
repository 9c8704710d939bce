/*
 * Steps through slice positions in either direction, and creates each slice only when it is asked
 * for. The numbering decides how many slices a year has and carries the step over the turn of the
 * year; the iterator keeps the next position and stops after the last one. Both ends are checked
 * once, in the constructor, and later steps rely on that.
 */
#pragma once

#include "Common/Calendar/Calendar.h"
#include "Slices/ISlicesIterator.h"

#include <string>
#include <utility>

namespace ortivel {

/// Numbers the slices of each year from 1 to countInYear(year).
template <int (*countInYear)(int year)>
struct SliceNumbering
{
    static bool isValid(SlicePosition position)
    {
        // 2020 has 53 ISO weeks and 2021 has 52, so {2020, 53} is valid and {2021, 53} is not. The
        // year is tested before it is passed to countInYear, and year 0 of kWholeHistory fails
        // here.
        return position.year >= 1 && position.sliceNumber >= 1 && position.sliceNumber <= countInYear(position.year);
    }

    static SlicePosition after(SlicePosition position)
    {
        if (position.sliceNumber < countInYear(position.year))
            return {position.year, position.sliceNumber + 1};
        // For weeks, {2021, 52} is followed by {2022, 1}.
        return {position.year + 1, 1};
    }

    static SlicePosition before(SlicePosition position)
    {
        if (position.sliceNumber > 1)
            return {position.year, position.sliceNumber - 1};
        // The count is that of the earlier year: for weeks, {2021, 1} is preceded by {2020, 53}.
        return {position.year - 1, countInYear(position.year - 1)};
    }
};

constexpr int onePerYear(int /*year*/)
{
    return 1;
}

using YearNumbering = SliceNumbering<onePerYear>;
using WeekNumbering = SliceNumbering<getWeeksInYear>;
using DayNumbering = SliceNumbering<getDaysInYear>;

enum class WalkOrder
{
    OldestFirst,
    NewestFirst,
};

/// Walks the slices from..to, both included. It yields nothing when an end cannot exist or `from` is after `to`.
template <class NumberingT, WalkOrder order>
class SliceRangeIterator final : public ISlicesIterator
{
public:
    using Numbering = NumberingT;

    // `from` is the older end in both orders; a newest-first walk starts at `to`. An invalid end
    // must give an empty walk, because next() stops only on equality: after {2021, 52} comes
    // {2022, 1}, so an end of {2021, 53} would never be met.
    SliceRangeIterator(const ISliceClass& sliceClass, std::string instrument, std::string priceStream,
                       SlicePosition from, SlicePosition to)
        : sliceClass_(sliceClass), instrument_(std::move(instrument)), priceStream_(std::move(priceStream)),
          next_(kAscends ? from : to), last_(kAscends ? to : from),
          hasNext_(Numbering::isValid(from) && Numbering::isValid(to) && from <= to)
    {}

    SlicePtr next() override
    {
        if (!hasNext_)
            return nullptr;
        SlicePtr slice = Slice::create(sliceClass_, instrument_, priceStream_, next_);
        // Compared before the step, so the position never moves past the end. A newest-first walk
        // that ends at {1, 1} does not ask for the length of year 0.
        hasNext_ = next_ != last_;
        if (hasNext_)
            next_ = kAscends ? Numbering::after(next_) : Numbering::before(next_);
        return slice;
    }

    bool hasNext() const override { return hasNext_; }

private:
    static constexpr bool kAscends = order == WalkOrder::OldestFirst;

    const ISliceClass& sliceClass_;
    const std::string instrument_;
    const std::string priceStream_;
    SlicePosition next_;
    const SlicePosition last_;
    bool hasNext_;
};

using SlicesIterator_m1 = SliceRangeIterator<WeekNumbering, WalkOrder::OldestFirst>;
using SlicesIterator_H1 = SliceRangeIterator<YearNumbering, WalkOrder::OldestFirst>;
using SlicesIterator_s10 = SliceRangeIterator<DayNumbering, WalkOrder::OldestFirst>;
using ReverseSlicesIterator_m1 = SliceRangeIterator<WeekNumbering, WalkOrder::NewestFirst>;
using ReverseSlicesIterator_H1 = SliceRangeIterator<YearNumbering, WalkOrder::NewestFirst>;
using ReverseSlicesIterator_s10 = SliceRangeIterator<DayNumbering, WalkOrder::NewestFirst>;

} // namespace ortivel
