#pragma once

#include "Slices/ISlicesIterator.h"

#include <string>

namespace ortivel {

/// Says which history file holds the slices of one timeframe. It has no state, so any thread may ask. A slice of
/// another timeframe is an AssertException.
class ISliceFileLocationStrategy
{
public:
    virtual ~ISliceFileLocationStrategy() = default;

    virtual const char* getTimeframe() const = 0;

    /// The path of the slice's file below the cache folder, which no instrument or price stream can make it leave.
    virtual std::string getFilename(const SlicePtr& slice) const = 0;

    /// All the slices of that file, oldest first.
    virtual SlicesIteratorPtr getsFileSliceIterator(const SlicePtr& slice) const = 0;

    /// The oldest of them, by which the file is known.
    virtual SlicePtr getFirstFileSlice(const SlicePtr& slice) const = 0;

    /// What getsFileSliceIterator() yields.
    SliceList getFileSlices(const SlicePtr& slice) const
    {
        SliceList slices;
        for (const SlicesIteratorPtr walk = getsFileSliceIterator(slice); walk->hasNext();)
            slices.push_back(walk->next());
        return slices;
    }
};

} // namespace ortivel
