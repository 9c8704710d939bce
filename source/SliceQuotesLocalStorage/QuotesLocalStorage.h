/*
 * Couples a storage it does not own with a date modifier built from the offsets, so that last
 * quote dates and bars are shifted by the same rule.
 */
#pragma once

#include "SliceQuotesLocalStorage/LongPeriodDateModifier.h"
#include "SliceQuotesLocalStorage/SliceQuotesLocalStorage.h"

namespace ortivel {

/// The read view: stored bars under the client's open-price mode and trading offsets.
class QuotesLocalStorage final : public IQuotesLocalStorage
{
public:
    QuotesLocalStorage(const SliceQuotesLocalStorage& storage, TradingOffsets offsets)
        : storage_(storage), dateModifier_(offsets)
    {}

    std::optional<double> getLastQuoteDate(const SlicePtr& slice) override;
    bool getQuotes(const SlicePtr& slice, ILocalBarQuotesReceiver& receiver, OpenPriceCandlesMode mode) override;
    const IQuotesDateModifier& getDateModifier() const override { return dateModifier_; }

private:
    // Must outlive this view; the facade declares it first, so it is destroyed last.
    const SliceQuotesLocalStorage& storage_;
    const LongPeriodDateModifier dateModifier_;
};

} // namespace ortivel
