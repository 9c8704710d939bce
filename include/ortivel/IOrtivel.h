#pragma once

#include <ortivel/IOrtivel2.h>

namespace ortivel {

/// The first-generation facade. Each operation has the contract of its namesake in IOrtivel2, applied to the
/// instrument's default price stream. OrtivelFactory makes a full one, which has no loader and so no tick tasks.
/// The view that OrtivelFactory2 makes of an IOrtivel2 answers queries and removes quotes: it refuses getInstruments()
/// and every other task with code 9 and a null result, and ignores the mode setters.
class ORTIVEL_API IOrtivel : public IAddRef
{
public:
    /// Sets the weekend mode of the tasks started from now on; the view ignores it.
    virtual void setWeekendCandleMode(WeekendCandleMode mode) = 0;

    /// The facade's weekend mode.
    virtual WeekendCandleMode getWeekendCandleMode() = 0;

    /// Sets the open-price mode of the tasks started from now on; the view ignores it.
    virtual void setOpenPriceCandlesMode(OpenPriceCandlesMode mode) = 0;

    /// The facade's open-price mode.
    virtual OpenPriceCandlesMode getOpenPriceCandlesMode() = 0;

    /// Whether the list of instruments is fresh.
    virtual bool areInstrumentsUpdated(IError** error) = 0;

    /// Whether the list and the quotes catalog of the instrument's default stream are both fresh.
    virtual bool isQuotesCatalogUpdated(const char* instrument, const char* timeframe, IError** error) = 0;

    /// The start of the archive's last complete candle in the default stream; 0 for ticks.
    virtual double getLatestQuoteDate(const char* instrument, const char* timeframe, IError** error) = 0;

    /// The start of the archive's first candle in the default stream; 0 for ticks.
    virtual double getOldestQuoteDate(const char* instrument, const char* timeframe, IError** error) = 0;

    /// Whether a prepare task with these arguments would have nothing to download.
    virtual bool areQuotesPrepared(const char* instrument, double startDate, double endDate, int minCount,
                                   const char* timeframe, IError** error) = 0;

    /// The same in more detail; `estimate`, unless null, receives the bytes to download, or -1.
    virtual QuotesPreparedStatus areQuotesPrepared(const char* instrument, double startDate, double endDate,
                                                   int minCount, const char* timeframe, int* estimate,
                                                   IError** error) = 0;

    /// A task that updates the list of instruments; the callback is required. The view refuses it.
    virtual IUpdateInstrumentsTask* createUpdateInstrumentsTask(IUpdateInstrumentsCallback* callback,
                                                                IError** error) = 0;

    /// A task that updates the quotes catalog of the default stream. The view refuses it.
    virtual IUpdateQuotesCatalogTask* createUpdateQuotesCatalogTask(const char* instrument, const char* timeframe,
                                                                    IUpdateQuotesCatalogCallback* callback,
                                                                    IError** error) = 0;

    /// A task that fills the cache of the default stream, by range or by count. The view refuses it.
    virtual IPrepareQuotesTask* createPrepareQuotesTask(const char* instrument, double startDate, double endDate,
                                                        int minCount, const char* timeframe,
                                                        IPrepareQuotesCallback* callback, IError** error) = 0;

    /// A task that delivers candles of the default stream from the cache. The view refuses it.
    virtual IReceiveBarQuotesTask* createReceiveBarQuotesTask(const char* instrument, double startDate, double endDate,
                                                              int count, const char* timeframe,
                                                              IReceiveBarQuotesCallback* callback, IError** error) = 0;

    /// A task that deletes cached years, which the client adds to it before executing it.
    virtual IRemoveQuotesTask* createRemoveQuotesTask(const char* instrument, const char* timeframe,
                                                      IRemoveQuotesCallback* callback, IError** error) = 0;

    /// Starts a task; after true exactly one end notice follows. The view starts only remove tasks, and refuses any
    /// other with code 9.
    virtual bool executeTask(Task* task, IError** error) = 0;

    /// Stops a running task and returns after its end notice. The view ignores any but a remove task.
    virtual void cancelTask(Task* task) = 0;

    /// Each instrument in its default stream, which the caller releases. The view refuses it.
    virtual IInstruments* getInstruments(IError** error) = 0;

    /// "m1" and "H1", which the caller releases.
    virtual IBaseTimeframes* getBaseTimeframes() = 0;

    /// The bytes that the cache holds for one year of the period's base timeframe, over all price streams.
    virtual std::int64_t getDataSize(const char* instrument, const char* timeframe, int year, IError** error) = 0;

    /// Limits the size of the cache for every process that shares it; 0 or less lifts the limit.
    virtual void setStorageLimit(std::int64_t bytes, IError** error) = 0;

    /// The limit in bytes; 0 when there is none.
    virtual std::int64_t getStorageLimit(IError** error) = 0;

protected:
    ~IOrtivel() override = default;
};

} // namespace ortivel
