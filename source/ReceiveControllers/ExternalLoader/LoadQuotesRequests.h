/*
 * Defines the immutable requests handed to the client's loader: a range shared by ticks and bars,
 * and a form that only bars have. The values are moved in at construction and read through
 * getters. Text getters return pointers into the request, so these are valid only while it lives.
 */
#pragma once

#include "Common/Counting/Ref.h"

#include <ortivel/ILoadBarQuotesRequest.h>
#include <ortivel/ILoadTickQuotesRequest.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <string>

namespace ortivel {

/// The quotes that a loader is asked for.
struct LoadRange
{
    std::string instrument;
    // Zero leaves this end of the range open, and likewise for the other one.
    double from = 0.0;
    double to = 0.0;
    // Counts the loader's bars, not the query's candles. Ten five-minute candles built from
    // one-minute bars, with an end given and no weekend merging, ask for 10 * 300 / 60 + 1 = 51.
    int count = 0;
};

/// The form in which it is asked for bars.
struct LoadBarForm
{
    std::string timeframe;
    // Stays true when weekends are merged into the next candle, since the merge needs their bars.
    bool includeWeekend = true;
    OpenPriceCandlesMode openPriceCandlesMode = OpenPricePrevClose;
};

/// What the two kinds of request share. A request never changes.
template <class Interface, class Callback, LoadQuotesRequest::Type kType>
class BasicLoadQuotesRequest : public TThreadSafeAddRefImpl<Interface>
{
public:
    /// The callback is not held, except through `keepAlive`.
    BasicLoadQuotesRequest(LoadRange range, Callback* callback, Ref<IAddRef> keepAlive = nullptr)
        : range_(std::move(range)), callback_(callback), keepAlive_(std::move(keepAlive))
    {}

    int getType() final { return kType; }
    const char* getInstrument() final { return range_.instrument.c_str(); }
    double getFrom() final { return range_.from; }
    double getTo() final { return range_.to; }
    int getCount() final { return range_.count; }
    // The caller receives a reference of its own and must release it.
    Callback* getCallback() final { return retain(callback_).detach(); }

private:
    const LoadRange range_;
    Callback* const callback_;
    // May form a cycle when the callback also holds the request; LoaderExchange breaks it by
    // dropping the request.
    const Ref<IAddRef> keepAlive_;
};

using LoadTickQuotesRequest =
    BasicLoadQuotesRequest<ILoadTickQuotesRequest, ILoadTickQuotesCallback, LoadQuotesRequest::Ticks>;

class LoadBarQuotesRequest final
    : public BasicLoadQuotesRequest<ILoadBarQuotesRequest, ILoadBarQuotesCallback, LoadQuotesRequest::Bars>
{
public:
    LoadBarQuotesRequest(LoadRange range, LoadBarForm form, ILoadBarQuotesCallback* callback,
                         Ref<IAddRef> keepAlive = nullptr)
        : BasicLoadQuotesRequest(std::move(range), callback, std::move(keepAlive)), form_(std::move(form))
    {}

    const char* getTimeframe() override { return form_.timeframe.c_str(); }
    bool isWeekendIncluded() override { return form_.includeWeekend; }
    OpenPriceCandlesMode getOpenPriceCandlesMode() override { return form_.openPriceCandlesMode; }

private:
    const LoadBarForm form_;
};

} // namespace ortivel
