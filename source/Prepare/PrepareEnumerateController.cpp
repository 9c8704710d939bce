/*
 * Reads the catalog rows of a query's slice range and sorts them into current and missing. The
 * caller first gets the last slice, then adds the base slices back from it and the whole-history
 * slice; each addition appends to the same two lists.
 */
#include "Prepare/PrepareEnumerateController.h"

#include "BarBuilding/LongPeriodQuotes.h"

namespace ortivel {

namespace {

bool isStored(ISlicesAvailabilityChecker& checker, const SlicePtr& slice)
{
    try {
        return checker.isSliceAvailable(slice);
    } catch (const OrtivelException&) {
        // Whatever is wrong with the file, downloading the slice again is the way out.
        return false;
    }
}

} // namespace

PrepareEnumerateController::PrepareEnumerateController(const PrepareServices& services, const BarQuery& query,
                                                       Period period, IOperationTimeoutController& busy)
    : services_(services), query_(query), period_(period),
      baseClass_(services.sliceClasses.requireSliceClass(getBaseTimeframe(period.unit))), busy_(busy)
{}

SlicePtr PrepareEnumerateController::getLastSlice() const
{
    if (isGiven(query_.endDate)) {
        const double end = getCandleEnd(query_.endDate, period_, services_.offsets);
        // A candle's end is the start of the next one. Stepping back a second keeps a candle that
        // ends exactly on a slice boundary, say at midnight on 1 January, in the slice that holds
        // its bars.
        return baseClass_.createSlice(query_.instrument, query_.priceStream, end - kOneSecond);
    }
    if (SlicePtr last = services_.catalog.getQuotesCatalog().getLastSlice(query_.instrument, query_.priceStream,
                                                                          baseClass_.getName(), &busy_))
        return last;
    throw OrtivelException(formatNoLatestQuoteDate());
}

void PrepareEnumerateController::addBaseSlices(double startDate, const Slice& last)
{
    // Rounded down to the candle's start, because a date in mid-candle may lie in a later slice
    // than the candle's first bars.
    const double start = getCandleStart(startDate, period_, services_.offsets);
    const SlicePtr first = baseClass_.createSlice(query_.instrument, query_.priceStream, start);
    addSlices(baseClass_.getName(), first->position(), last.position());
}

int PrepareEnumerateController::addLongPeriodSlice()
{
    if (!hasLongPeriodQuotes(query_, period_, services_.catalog.getInstrumentCatalog(), services_.offsets, nullptr,
                             &busy_))
        return 0;
    // First and last are the same position, so the range covers just the whole-history slice.
    return addSlices(getLongPeriodTimeframe(period_.unit), kWholeHistory, kWholeHistory);
}

int PrepareEnumerateController::addSlices(const std::string& timeframe, SlicePosition first, SlicePosition last)
{
    // The rows come first: waiting for a busy file in the middle of a read would keep the database's writers out.
    const std::vector<CatalogRow> rows = readCatalogRows(services_.catalog.getQuotesCatalog(), query_.instrument,
                                                         query_.priceStream, timeframe, first, last, &busy_);

    const auto checker = services_.storage.getQuotesLocalStorageSlicesAccessor().createSlicesAvailabilityChecker();
    for (const CatalogRow& row : rows) {
        // The checker is asked only about rows whose version is current; an outdated slice is
        // downloaded whether or not its file exists.
        if (row.isCurrent() && isStored(*checker, row.item.slice))
            current_.push_back(row.item.slice);
        else
            missing_.push_back(row.item);
    }
    // Counts current and missing rows alike, so 0 means that the catalog has nothing in the range.
    return static_cast<int>(rows.size());
}

} // namespace ortivel
