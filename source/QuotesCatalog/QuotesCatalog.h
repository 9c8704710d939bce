#pragma once

#include "QuotesCatalog/Database/SQLiteSlicesStorage.h"
#include "QuotesCatalog/IQuotesCatalog.h"

namespace ortivel {

/// A query that comes upon a row that cannot be a slice deletes it and fails, so that the next one finds the row after.
class QuotesCatalog final : public IQuotesCatalog
{
public:
    QuotesCatalog(SQLiteSlicesStorage& storage, const ISliceClassesProvider& sliceClasses)
        : storage_(storage), sliceClasses_(sliceClasses)
    {}

    SlicePtr getLastLoadedSlice(const std::string& instrument, const std::string& priceStream,
                                const std::string& period, IOperationTimeoutController* busy) override;
    double getOldestQuoteDate(const std::string& instrument, const std::string& priceStream, const std::string& period,
                              IOperationTimeoutController* busy) override;
    SlicePtr getFirstSlice(const std::string& instrument, const std::string& priceStream, const std::string& period,
                           IOperationTimeoutController* busy) override;
    SlicePtr getLastSlice(const std::string& instrument, const std::string& priceStream, const std::string& timeframe,
                          IOperationTimeoutController* busy) override;
    void enumerateSlices(const std::string& instrument, const std::string& priceStream, const std::string& timeframe,
                         SlicePosition first, SlicePosition last, const QuotesCatalogEnumerateCallback& onSlice,
                         IOperationTimeoutController* busy) override;

private:
    /// The slice of a row, or null for no row.
    SlicePtr toSlice(const CatalogKey& catalog, std::optional<SlicePosition> row, IOperationTimeoutController* busy);

    SQLiteSlicesStorage& storage_;
    const ISliceClassesProvider& sliceClasses_;
};

} // namespace ortivel
