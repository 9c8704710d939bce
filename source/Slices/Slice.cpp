/*
 * Builds slices that take their timeframe from their class's name, and compares them by position,
 * timeframe and instrument.
 */
#include "Slices/Slice.h"

#include "Slices/ISliceClass.h"

namespace ortivel {

Slice::Slice(const ISliceClass& itsClass, std::string itsInstrument, std::string itsPriceStream, SlicePosition position)
    : sliceClass(itsClass), instrument(std::move(itsInstrument)), priceStream(std::move(itsPriceStream)),
      timeframe(itsClass.getName()), year(position.year), sliceNumber(position.sliceNumber)
{}

// The position is not checked here; isValidSlice() of the class tells whether such a slice can
// exist.
SlicePtr Slice::create(const ISliceClass& sliceClass, std::string instrument, std::string priceStream,
                       SlicePosition position)
{
    return adopt<const Slice>(new Slice(sliceClass, std::move(instrument), std::move(priceStream), position));
}

bool Slice::operator==(const Slice& other) const
{
    // The position alone is not enough: {2024, 1} is both a week of "m1" and a year of "H1".
    return position() == other.position() && timeframe == other.timeframe && instrument == other.instrument;
}

} // namespace ortivel
