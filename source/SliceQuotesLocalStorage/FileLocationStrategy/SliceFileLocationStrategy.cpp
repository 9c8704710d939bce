/*
 * Maps a slice to its history file, to the slices of that file and to the first of them. The
 * public methods check the timeframe and then call a private virtual, which the minute and hour
 * variants override where a file is not simply named by its timeframe. For minutes the answers
 * rest on the same week helpers, so name, walk and first slice agree.
 */
#include "SliceQuotesLocalStorage/FileLocationStrategy/SliceFileLocationStrategy.h"

#include "Common/Errors/AssertException.h"
#include "Common/Files/FileUtils.h"
#include "Slices/InfiniteSingleSliceIterator.h"
#include "Slices/SliceRangeIterator.h"

#include <algorithm>

namespace ortivel {

namespace {

// The file names depend on this: with another value, minutes already stored would be looked for
// under other names.
constexpr int kWeeksPerFile = 4;

SlicePosition getFirstWeekOfFile(const Slice& slice)
{
    // The integer division rounds down to a group of weeks counted from 1: week 8 gives 7 / 4 * 4
    // + 1 = 5, and week 9 gives 8 / 4 * 4 + 1 = 9.
    return {slice.year, (slice.sliceNumber - 1) / kWeeksPerFile * kWeeksPerFile + 1};
}

SlicePosition getLastWeekOfFile(const Slice& slice)
{
    const int firstWeek = getFirstWeekOfFile(slice).sliceNumber;
    // In a year of 53 weeks the last group starts at 53, and its end is cut from 56 to 53.
    return {slice.year, std::min(firstWeek + kWeeksPerFile - 1, getWeeksInYear(slice.year))};
}

} // namespace

std::string SliceFileLocationStrategy::getFilename(const SlicePtr& slice) const
{
    assertThat(slice->timeframe == timeframe_);

    // The names come from the server, but the folder's has no separator and always a '_', so it is never "..".
    return makeFileName(slice->instrument, slice->priceStream) + '/' + getStem(*slice) + ".hst";
}

SlicesIteratorPtr SliceFileLocationStrategy::getsFileSliceIterator(const SlicePtr& slice) const
{
    assertThat(slice->timeframe == timeframe_);
    return walkFile(slice);
}

SlicePtr SliceFileLocationStrategy::getFirstFileSlice(const SlicePtr& slice) const
{
    assertThat(slice->timeframe == timeframe_);
    return findFirst(slice);
}

SlicesIteratorPtr SliceFileLocationStrategy::walkFile(const SlicePtr& slice) const
{
    return std::make_unique<InfiniteSingleSliceIterator>(slice);
}

std::string SliceFileLocationStrategy_m1::getStem(const Slice& slice) const
{
    return "m1/" + std::to_string(slice.year) + '_' + std::to_string(getFirstWeekOfFile(slice).sliceNumber) + '-' +
           std::to_string(getLastWeekOfFile(slice).sliceNumber);
}

SlicesIteratorPtr SliceFileLocationStrategy_m1::walkFile(const SlicePtr& slice) const
{
    return std::make_unique<SlicesIterator_m1>(slice->sliceClass, slice->instrument, slice->priceStream,
                                               getFirstWeekOfFile(*slice), getLastWeekOfFile(*slice));
}

SlicePtr SliceFileLocationStrategy_m1::findFirst(const SlicePtr& slice) const
{
    // The given slice may be from the middle of the file, so the first one is made anew from its
    // position.
    return Slice::create(slice->sliceClass, slice->instrument, slice->priceStream, getFirstWeekOfFile(*slice));
}

std::string SliceFileLocationStrategy_H1::getStem(const Slice& slice) const
{
    return "H1/" + std::to_string(slice.year);
}

SlicesIteratorPtr SliceFileLocationStrategy_H1::walkFile(const SlicePtr& slice) const
{
    // A year of hours is one slice, number 1, so the walk starts and ends there. That is also why
    // the inherited findFirst() fits.
    const SlicePosition year{slice->year, 1};
    return std::make_unique<SlicesIterator_H1>(slice->sliceClass, slice->instrument, slice->priceStream, year, year);
}

} // namespace ortivel
