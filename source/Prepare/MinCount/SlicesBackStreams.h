#pragma once

#include "BarBuilding/BarQuery.h"
#include "Prepare/PrepareServices.h"

namespace ortivel {

/// Hands out catalog rows from the newest to the oldest, for one thread. Failures are OrtivelExceptions.
class ISlicesBackStream
{
public:
    virtual ~ISlicesBackStream() = default;

    /// Nothing when no slice is left.
    virtual std::optional<CatalogRow> next(IOperationTimeoutController& busy) = 0;
};

/// The rows of one timeframe from `last` back to `first`, read from the catalog in batches.
class BackSlicesStream : public ISlicesBackStream
{
public:
    BackSlicesStream(IQuotesCatalog& catalog, SlicePosition first, SlicePtr last)
        : catalog_(catalog), first_(first), last_(std::move(last)), upperBound_(last_->position())
    {}

    std::optional<CatalogRow> next(IOperationTimeoutController& busy) final;

private:
    IQuotesCatalog& catalog_;
    const SlicePosition first_;
    const SlicePtr last_;

    /// The newest position that has not been read.
    SlicePosition upperBound_;

    /// Oldest first, so that the next row is at the back.
    std::vector<CatalogRow> batch_;
};

/// The one row of a whole-history timeframe, if the catalog has it.
class LongPeriodStream final : public BackSlicesStream
{
public:
    LongPeriodStream(IQuotesCatalog& catalog, const ISliceClass& sliceClass, const BarQuery& query)
        : BackSlicesStream(catalog, kWholeHistory,
                           Slice::create(sliceClass, query.instrument, query.priceStream, kWholeHistory))
    {}
};

/// Several streams, one after the other.
class CombinedBackStream final : public ISlicesBackStream
{
public:
    void append(std::unique_ptr<ISlicesBackStream> stream) { streams_.push_back(std::move(stream)); }

    std::optional<CatalogRow> next(IOperationTimeoutController& busy) override;

private:
    std::vector<std::unique_ptr<ISlicesBackStream>> streams_;
    std::size_t current_ = 0;
};

} // namespace ortivel
