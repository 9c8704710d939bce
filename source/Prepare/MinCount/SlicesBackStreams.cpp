/*
 * Walks catalog rows from newest to oldest, reading up to 100 at a time and handing them out
 * singly. A combined stream drains its streams in the order they were appended.
 */
#include "Prepare/MinCount/SlicesBackStreams.h"

namespace ortivel {

std::optional<CatalogRow> BackSlicesStream::next(IOperationTimeoutController& busy)
{
    constexpr std::size_t kBatchSize = 100;
    if (batch_.empty() && first_ <= upperBound_) {
        batch_ = readCatalogRows(catalog_, last_->instrument, last_->priceStream, last_->timeframe, first_, upperBound_,
                                 &busy, kBatchSize);
        // Puts the newest row at the back, where pop_back() takes it without moving the others.
        std::ranges::reverse(batch_);
    }
    if (batch_.empty())
        return std::nullopt;

    CatalogRow row = std::move(batch_.back());
    batch_.pop_back();
    // Slices are numbered from 1, so number 0 lies between the years.
    upperBound_ = {row.item.slice->year, row.item.slice->sliceNumber - 1};
    return row;
}

std::optional<CatalogRow> CombinedBackStream::next(IOperationTimeoutController& busy)
{
    // After a hit current_ stays put, so the same stream is asked again next time.
    for (; current_ < streams_.size(); ++current_) {
        if (std::optional<CatalogRow> row = streams_[current_]->next(busy))
            return row;
    }
    return std::nullopt;
}

} // namespace ortivel
