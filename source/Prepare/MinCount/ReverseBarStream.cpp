#include "Prepare/MinCount/ReverseBarStream.h"

namespace ortivel {

namespace {

/// Notes whether any bar came by.
class ProxyBarQuotesReceiver final : public ILocalBarQuotesReceiver
{
public:
    explicit ProxyBarQuotesReceiver(ILocalBarQuotesReceiver& next) : next_(next) {}

    bool onBar(const Bar& bar) override
    {
        gotBar_ = true;
        return next_.onBar(bar);
    }

    bool gotBar() const { return gotBar_; }

private:
    ILocalBarQuotesReceiver& next_;
    bool gotBar_ = false;
};

} // namespace

ReverseBarStreamResult ReverseBarStream::read(const Fetch& fetch, IOperationTimeoutController& busy)
{
    while (const std::optional<CatalogRow> row = slices_.next(busy)) {
        std::optional<bool> wantsMore = row->isCurrent() ? feedLocal(row->item.slice) : std::nullopt;
        if (!wantsMore.has_value()) {
            const SliceBarQuotesPtr quotes = fetch(row->item);
            if (!quotes)
                return ReverseBarStreamResult::MissingSlice;
            wantsMore = feedFetched(*quotes);
        }
        if (!*wantsMore)
            return ReverseBarStreamResult::ReceiverStopped;
    }
    return ReverseBarStreamResult::Exhausted;
}

/// The chain's answer; nothing when the history file turns out not to have the slice.
std::optional<bool> ReverseBarStream::feedLocal(const SlicePtr& slice)
try {
    ProxyBarQuotesReceiver proxy(chain_);
    const bool wantsMore = storage_.getQuotes(slice, proxy, mode_);
    if (!proxy.gotBar())
        return std::nullopt;
    localSlices_.push_back(slice);
    return wantsMore;
} catch (const OrtivelException& failure) {
    // A damaged file has been deleted before any of its bars went out, so the slice is simply missing.
    if (failure.getCode() == ErrorCode::CacheCorrupted)
        return std::nullopt;
    throw;
}

bool ReverseBarStream::feedFetched(const SliceBarQuotes& quotes)
{
    const IQuotesDateModifier& dates = storage_.getDateModifier();
    return std::all_of(quotes.bars.rbegin(), quotes.bars.rend(), [&](const SliceBar& stored) {
        Bar bar = stored.bar;
        bar.date = dates.modify(bar.date, *quotes.slice);
        return chain_.onBar(bar);
    });
}

} // namespace ortivel
