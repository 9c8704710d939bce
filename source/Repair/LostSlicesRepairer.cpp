/*
 * Walks the catalog from the oldest slice to the newest, asks the storage about the slices marked
 * as local, and clears the marks of those it lacks. The lost ones gather in a list, which
 * removeLostSlices() writes to the catalog and empties at each full batch and once more after the
 * walk.
 */
#include "Repair/LostSlicesRepairer.h"

#include "Common/Errors/OrtivelException.h"

namespace ortivel {

namespace {

// With 250 lost slices the marks are cleared in three calls, of 100, 100 and 50.
constexpr std::size_t kSlicesPerTransaction = 100;

/// Looks at the rows of one walk over the catalog.
class LostSlicesFinder
{
public:
    explicit LostSlicesFinder(IQuotesLocalStorageSlicesAccessor& storage)
        : checker_(storage.createSlicesAvailabilityChecker())
    {}

    bool isLost(const CatalogRow& row) const
    {
        try {
            // A row without a local CRC claims no stored bars, so the storage is not asked about
            // it.
            return row.localCrc && !checker_->isSliceAvailable(row.item.slice);
        } catch (const OrtivelException& failure) {
            // A damaged file has just been deleted. One that is busy or unreadable may still be sound.
            return failure.getCode() == ErrorCode::CacheCorrupted;
        }
    }

private:
    const std::unique_ptr<ISlicesAvailabilityChecker> checker_;
};

} // namespace

void LostSlicesRepairer::repair(const std::string& instrument, const std::string& priceStream,
                                const std::string& baseTimeframe, IOperationTimeoutController& busy)
{
    IQuotesCatalog& slices = catalog_.getQuotesCatalog();
    const SlicePtr newest = slices.getLastSlice(instrument, priceStream, baseTimeframe, &busy);
    if (!newest)
        return;
    const SlicePtr oldest = slices.getFirstSlice(instrument, priceStream, baseTimeframe, &busy);

    const LostSlicesFinder finder(storage_.getQuotesLocalStorageSlicesAccessor());
    SliceList lost;
    for (const CatalogRow& row : readCatalogRows(slices, instrument, priceStream, baseTimeframe, oldest->position(),
                                                 newest->position(), &busy)) {
        // Leaves the loop and not the method, so that the call below still clears what was found.
        if (busy.isCancelled())
            break;
        if (finder.isLost(row))
            lost.push_back(row.item.slice);
        if (lost.size() == kSlicesPerTransaction)
            removeLostSlices(lost, busy);
    }
    removeLostSlices(lost, busy);
}

void LostSlicesRepairer::removeLostSlices(SliceList& lost, IOperationTimeoutController& busy)
{
    // The list is empty here when nothing was lost, or when the last batch was exactly full.
    if (!lost.empty())
        catalog_.getLocalQuotesCatalogModifier().resetLocalCrcs(lost, &busy);
    // The caller goes on with the same list. Left full, it would grow past the batch size, and the
    // test for equality would not fire again.
    lost.clear();
}

} // namespace ortivel
