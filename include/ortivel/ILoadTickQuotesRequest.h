#pragma once

#include <ortivel/IQuotesLoader.h>

namespace ortivel {

class ILoadTickQuotesCallback;

/// A request to the client's loader for ticks.
class ORTIVEL_API ILoadTickQuotesRequest : public LoadQuotesRequest
{
public:
    ~ILoadTickQuotesRequest() override = default;

    /// The instrument to load.
    virtual const char* getInstrument() = 0;

    /// The oldest date wanted; below 1e-9 when only the count limits the request.
    virtual double getFrom() = 0;

    /// The end of the range; below 1e-9 for everything up to now.
    virtual double getTo() = 0;

    /// How many of the newest quotes of the range are wanted; below 1 for all of them.
    virtual int getCount() = 0;

    /// The callback, which the caller releases; null when there is none.
    virtual ILoadTickQuotesCallback* getCallback() = 0;
};

/// Takes a loader's answers to an ILoadTickQuotesRequest. Calls that come after the task has ended are ignored.
class ORTIVEL_API ILoadTickQuotesCallback : public IAddRef
{
public:
    /// One tick, with a price of each set.
    virtual void onTick(ILoadTickQuotesRequest* request, double date, double price1, double price2) = 0;

    /// Final answer: the task fails with this text.
    virtual void onFailed(ILoadTickQuotesRequest* request, const char* text) = 0;

    /// Final answer: every tick is delivered.
    virtual void onCompleted(ILoadTickQuotesRequest* request) = 0;

    /// Final answer: loading was cancelled, and so is the task.
    virtual void onCanceled(ILoadTickQuotesRequest* request) = 0;
};

} // namespace ortivel
