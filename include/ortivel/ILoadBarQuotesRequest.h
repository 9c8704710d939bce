#pragma once

#include <ortivel/IQuotesLoader.h>
#include <ortivel/Modes.h>

namespace ortivel {

class ILoadBarQuotesCallback;

/// A request to the client's loader for the bars of [from, to).
class ORTIVEL_API ILoadBarQuotesRequest : public LoadQuotesRequest
{
public:
    /// The instrument to load.
    virtual const char* getInstrument() = 0;

    /// The period of the bars wanted.
    virtual const char* getTimeframe() = 0;

    /// The oldest date wanted; below 1e-9 when only the count limits the request.
    virtual double getFrom() = 0;

    /// The end of the range; below 1e-9 for everything up to now.
    virtual double getTo() = 0;

    /// How many of the newest quotes of the range are wanted; below 1 for all of them.
    virtual int getCount() = 0;

    /// Whether bars that lie in the weekend are wanted.
    virtual bool isWeekendIncluded() = 0;

    /// Where the bars' open prices are to come from.
    virtual OpenPriceCandlesMode getOpenPriceCandlesMode() = 0;

    /// The callback, which the caller releases; null when there is none.
    virtual ILoadBarQuotesCallback* getCallback() = 0;
};

/// Takes a loader's answers to an ILoadBarQuotesRequest. Calls that come after the task has ended are ignored.
class ORTIVEL_API ILoadBarQuotesCallback : public IAddRef
{
public:
    /// One bar, older than the one before. False means that no more are wanted; the final answer is still due.
    virtual bool onBar(ILoadBarQuotesRequest* request, double date, double open1, double high1, double low1,
                       double close1, double volume1, double open2, double high2, double low2, double close2,
                       double volume2) = 0;

    /// Final answer: the task fails with this text, and with the code as its subcode.
    virtual void onFailed(ILoadBarQuotesRequest* request, const char* text, int code) = 0;

    /// Final answer: every bar is delivered. The two values are passed on with the task's completion.
    virtual void onCompleted(ILoadBarQuotesRequest* request, double lastMinute, double lastMinuteVolume) = 0;

    /// Final answer: loading was cancelled, and so is the task.
    virtual void onCanceled(ILoadBarQuotesRequest* request) = 0;
};

} // namespace ortivel
