#pragma once

#include <ortivel/IInstruments.h>
#include <ortivel/IPrepareQuotesTask.h>
#include <ortivel/IReceiveBarQuotesTask.h>
#include <ortivel/IReceiveTickQuotesTask.h>
#include <ortivel/IReceiveTimeProvider.h>
#include <ortivel/IRemoveQuotesTask.h>
#include <ortivel/IUpdateInstrumentsTask.h>
#include <ortivel/IUpdateQuotesCatalogTask.h>
#include <ortivel/Modes.h>
#include <ortivel/QuotesPreparedStatus.h>

#include <cstdint>

namespace ortivel {

/// The facade: one price archive and its cache. OrtivelFactory2 creates it.
///
/// Every operation is safe from any thread, also from inside a callback, and none throws. One that fails returns
/// false, 0, null or NoQuotes and stores an error, which the caller releases, through `error` unless that is null.
///
/// A null or empty `priceStream` means the instrument's default stream. A `timeframe` is a period name such as "m5".
/// Dates are OLE dates (see CandlePeriod); a range is widened to the whole candles that hold its two ends.
///
/// The last release() cancels the running tasks and returns after their end notices. Only when it is made from inside
/// a callback, which it cannot wait for, does it return at once and leave that to another thread.
class ORTIVEL_API IOrtivel2 : public IAddRef
{
public:
    /// Makes bar tasks started from now on take everything from the client's loader. Enabling fails without one.
    virtual bool setExternalLoaderReceiveMode(bool enabled, IError** error) = 0;

    /// Whether bar tasks bypass the cache; false at first.
    virtual bool getExternalLoaderReceiveMode() = 0;

    /// Sets the weekend mode of the tasks started from now on.
    virtual void setWeekendCandleMode(WeekendCandleMode mode) = 0;

    /// The weekend mode; WeekendCandleShow at first.
    virtual WeekendCandleMode getWeekendCandleMode() = 0;

    /// Sets the open-price mode of the tasks started from now on.
    virtual void setOpenPriceCandlesMode(OpenPriceCandlesMode mode) = 0;

    /// The open-price mode; OpenPricePrevClose at first.
    virtual OpenPriceCandlesMode getOpenPriceCandlesMode() = 0;

    /// The factory's caching mode at the time this facade was created.
    virtual RequestCachingMode getRequestCachingMode() = 0;

    /// Whether the list of instruments is less than a day old and has not expired. An expiry date is not held against
    /// a list in its first five minutes.
    virtual bool areInstrumentsUpdated(IError** error) = 0;

    /// Whether the list of instruments and this instrument's quotes catalog are both fresh in that sense.
    virtual bool isQuotesCatalogUpdated(const char* instrument, const char* priceStream, const char* timeframe,
                                        IError** error) = 0;

    /// The opposite of isQuotesCatalogUpdated(), without the five minutes of grace. True on failure.
    virtual bool isQuotesCatalogExpired(const char* instrument, const char* priceStream, const char* timeframe,
                                        IError** error) = 0;

    /// The start of the archive's last complete candle; 0 for ticks.
    virtual double getLatestQuoteDate(const char* instrument, const char* priceStream, const char* timeframe,
                                      IError** error) = 0;

    /// The start of the archive's first candle; 0 for ticks.
    virtual double getOldestQuoteDate(const char* instrument, const char* priceStream, const char* timeframe,
                                      IError** error) = 0;

    /// Whether a prepare task with these arguments would have nothing to download.
    virtual bool areQuotesPrepared(const char* instrument, const char* priceStream, double startDate, double endDate,
                                   int minCount, const char* timeframe, IError** error) = 0;

    /// The same in more detail. `estimate`, unless null, receives the bytes that a date range has to download, or -1.
    virtual QuotesPreparedStatus areQuotesPrepared(const char* instrument, const char* priceStream, double startDate,
                                                   double endDate, int minCount, const char* timeframe, int* estimate,
                                                   IError** error) = 0;

    /// A task that updates the list of instruments. The callback is required.
    virtual IUpdateInstrumentsTask* createUpdateInstrumentsTask(IUpdateInstrumentsCallback* callback,
                                                                IError** error) = 0;

    /// A task that updates the instrument's quotes catalog. The callback may be null.
    virtual IUpdateQuotesCatalogTask2* createUpdateQuotesCatalogTask(const char* instrument, const char* priceStream,
                                                                     const char* timeframe,
                                                                     IUpdateQuotesCatalogCallback* callback,
                                                                     IError** error) = 0;

    /// A task that fills the cache. With a start date and `minCount` below 1 it covers the range, chooses its slices
    /// now, and requires a callback. Otherwise it goes back from the end until it has `minCount` candles (300 when
    /// that is below 1) or reaches the start.
    virtual IPrepareQuotesTask2* createPrepareQuotesTask(const char* instrument, const char* priceStream,
                                                         double startDate, double endDate, int minCount,
                                                         const char* timeframe, IPrepareQuotesCallback* callback,
                                                         IError** error) = 0;

    /// A task that delivers candles from the end back to the start, or until it has delivered `count`. The callback
    /// may be null.
    virtual IReceiveBarQuotesTask2* createReceiveBarQuotesTask(const char* instrument, const char* priceStream,
                                                               double startDate, double endDate, int count,
                                                               const char* timeframe,
                                                               IReceiveBarQuotesCallback* callback, IError** error) = 0;

    /// A task that relays ticks from the client's loader. The callback may be null.
    virtual IReceiveTickQuotesTask* createReceiveTickQuotesTask(const char* instrument, double startDate,
                                                                double endDate, int count,
                                                                IReceiveTickQuotesCallback* callback,
                                                                IError** error) = 0;

    /// A task that deletes cached years, which the client adds to it before executing it. The callback may be null.
    virtual IRemoveQuotesTask* createRemoveQuotesTask(const char* instrument, const char* timeframe,
                                                      IRemoveQuotesCallback* callback, IError** error) = 0;

    /// Starts a task that a facade created and that is not running. After true exactly one end notice follows,
    /// possibly before this returns; after false none does.
    virtual bool executeTask(Task* task, IError** error) = 0;

    /// Stops a running task and returns after its end notice; any other task is ignored. From inside one of the task's
    /// own callbacks it does not wait: bar, tick and remove tasks report onTaskCanceled() at once, others soon after.
    virtual void cancelTask(Task* task) = 0;

    /// The instruments of a price stream, or each in its default stream. The caller releases the list.
    virtual IInstruments* getInstruments(const char* priceStream, IError** error) = 0;

    /// The timeframes from which candles are built: "m1" and "H1". The caller releases the list.
    virtual IBaseTimeframes* getBaseTimeframes() = 0;

    /// The bytes that the cache holds for one year of the period's base timeframe, over all price streams.
    virtual std::int64_t getDataSize(const char* instrument, const char* timeframe, int year, IError** error) = 0;

    /// Limits the size of the cache for every process that shares it; 0 or less lifts the limit. It needs the cache
    /// to itself, and waits up to a minute for running tasks.
    virtual void setStorageLimit(std::int64_t bytes, IError** error) = 0;

    /// The limit in bytes; 0 when there is none.
    virtual std::int64_t getStorageLimit(IError** error) = 0;

    /// Replaces the clock of bar tasks, taking a reference; null returns to the system's.
    virtual void setReceiveTimeProvider(IReceiveTimeProvider* provider) = 0;

    /// The clock that was set, which the caller releases, or null.
    virtual IReceiveTimeProvider* getReceiveTimeProvider() = 0;

protected:
    ~IOrtivel2() override = default;
};

} // namespace ortivel
