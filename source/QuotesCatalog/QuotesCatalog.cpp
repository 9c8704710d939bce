/*
 * Answers slice queries by finding the timeframe under which rows are kept, reading a row's
 * position from the local or the server quotes, and turning that position into a slice. The
 * queries for a single slice end in toSlice(), where no row becomes null and an unusable row
 * becomes an error. enumerateSlices() hands its range straight to the storage.
 */
#include "QuotesCatalog/QuotesCatalog.h"

#include "Common/Calendar/Period.h"
#include "Common/Errors/OrtivelException.h"

namespace ortivel {

namespace {

// Only the unit of the period counts, so periods that share a unit read the same catalog.
std::string requireBaseTimeframe(const std::string& periodName)
{
    const Period period = requirePeriod(periodName);
    if (period.isTicks())
        throw OrtivelException(formatOnlyBasicTimeframes(periodName), ErrorCode::InvalidArgument);
    return getBaseTimeframe(period.unit);
}

// Being noreturn, it lets toSlice() end on this call without a value to return.
[[noreturn]] void throwInvalidSlice(SlicePosition position)
{
    throw OrtivelException(formatInvalidSlice(position.year, position.sliceNumber), ErrorCode::InvalidArgument);
}

} // namespace

SlicePtr QuotesCatalog::getLastLoadedSlice(const std::string& instrument, const std::string& priceStream,
                                           const std::string& period, IOperationTimeoutController* busy)
{
    const CatalogKey catalog{instrument, priceStream, requireBaseTimeframe(period)};
    return toSlice(catalog, storage_.localQuotes().getNewestLoaded(catalog, busy), busy);
}

double QuotesCatalog::getOldestQuoteDate(const std::string& instrument, const std::string& priceStream,
                                         const std::string& period, IOperationTimeoutController* busy)
{
    // Ticks must be answered before getFirstSlice(), because requireBaseTimeframe() throws for
    // them.
    if (requirePeriod(period).isTicks())
        return 0.0;
    const SlicePtr first = getFirstSlice(instrument, priceStream, period, busy);
    const std::optional<SliceDates> dates = first->sliceClass.getSliceDates(*first);
    if (!dates)
        throwInvalidSlice(first->position());
    return dates->from;
}

SlicePtr QuotesCatalog::getFirstSlice(const std::string& instrument, const std::string& priceStream,
                                      const std::string& period, IOperationTimeoutController* busy)
{
    const CatalogKey catalog{instrument, priceStream, requireBaseTimeframe(period)};
    // The lookup goes by instrument and timeframe alone. The price stream only enters the slice
    // that toSlice() makes.
    return toSlice(catalog, storage_.serverQuotes().getFirstSlice(instrument, catalog.timeframe, busy), busy);
}

SlicePtr QuotesCatalog::getLastSlice(const std::string& instrument, const std::string& priceStream,
                                     const std::string& timeframe, IOperationTimeoutController* busy)
{
    // Unlike the period queries, this one needs the name of a slice class, and the class's own
    // name becomes the key.
    const CatalogKey catalog{instrument, priceStream, sliceClasses_.requireSliceClass(timeframe).getName()};
    return toSlice(catalog, storage_.serverQuotes().getLast(catalog, busy), busy);
}

void QuotesCatalog::enumerateSlices(const std::string& instrument, const std::string& priceStream,
                                    const std::string& timeframe, SlicePosition first, SlicePosition last,
                                    const QuotesCatalogEnumerateCallback& onSlice, IOperationTimeoutController* busy)
{
    // The timeframe enters the key exactly as given, so a period name is not reduced to its base
    // here.
    storage_.serverQuotes().enumerateSlices({instrument, priceStream, timeframe}, first, last, onSlice, busy);
}

SlicePtr QuotesCatalog::toSlice(const CatalogKey& catalog, std::optional<SlicePosition> row,
                                IOperationTimeoutController* busy)
{
    if (!row)
        return nullptr;
    const ISliceClass& sliceClass = sliceClasses_.requireSliceClass(catalog.timeframe);
    if (sliceClass.isValidSlice(*row))
        return Slice::create(sliceClass, catalog.instrument, catalog.priceStream, *row);

    // Only an OrtivelException is swallowed. Anything else that the deletion throws reaches the
    // caller in place of the invalid slice error.
    try {
        storage_.serverQuotes().deleteSlice(catalog.instrument, catalog.timeframe, *row, busy);
    } catch (const OrtivelException&) {
        // The invalid slice is what the caller must hear of, and the next query tries again.
    }
    throwInvalidSlice(*row);
}

} // namespace ortivel
