#pragma once

#include <ortivel/IAddRef.h>

namespace ortivel {

/// What the library asks of the client's loader: an ILoadBarQuotesRequest or an ILoadTickQuotesRequest.
class ORTIVEL_API LoadQuotesRequest : public IAddRef
{
public:
    /// The values of getType().
    enum Type : int
    {
        Bars = 0,
        Ticks = 1,
    };

    /// Tells which of the two interfaces the request has.
    virtual int getType() = 0;

protected:
    ~LoadQuotesRequest() override = default;
};

/// A list of distinct timeframe names.
class ORTIVEL_API IQuotesLoaderTimeframes : public IAddRef
{
public:
    /// The number of names.
    virtual int size() = 0;

    /// The name at the index; null outside the list.
    virtual const char* getAt(int index) = 0;

    /// Appends a copy of the name. False when it is null, empty or listed already.
    virtual bool add(const char* name) = 0;
};

/// The client's source of the quotes that the archive does not have yet, and of ticks.
class ORTIVEL_API IQuotesLoader : public IAddRef
{
public:
    /// Starts loading. The loader answers through the request's callback, inside this call or later on any thread:
    /// quotes newest first, then exactly one final answer. Five minutes without a quote fail the task.
    virtual void loadQuotes(LoadQuotesRequest* request) = 0;

    /// Asks the loader to stop and give its final answer. It comes at most once for a request, on any thread, also
    /// from inside that request's onBar() or onTick(), and may cross with the final answer.
    virtual void cancelLoading(LoadQuotesRequest* request) = 0;

    /// Adds the timeframes that the loader serves, with "t1" for ticks. Asked once, when the facade is created.
    virtual void getTimeframes(IQuotesLoaderTimeframes* timeframes) = 0;
};

} // namespace ortivel
