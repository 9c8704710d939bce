#pragma once

#include <ortivel/IOrtivel2.h>

namespace ortivel {

/// The first-generation facade. Each operation has the contract of its namesake in IOrtivel2, applied to the
/// instrument's default price stream.
class ORTIVEL_API IOrtivel : public IAddRef
{
public:
    virtual void setWeekendCandleMode(WeekendCandleMode mode) = 0;
    virtual WeekendCandleMode getWeekendCandleMode() = 0;
    virtual void setOpenPriceCandlesMode(OpenPriceCandlesMode mode) = 0;
    virtual OpenPriceCandlesMode getOpenPriceCandlesMode() = 0;

    virtual bool areInstrumentsUpdated(IError** error) = 0;
    virtual bool isQuotesCatalogUpdated(const char* instrument, const char* timeframe, IError** error) = 0;
    virtual double getLatestQuoteDate(const char* instrument, const char* timeframe, IError** error) = 0;
    virtual double getOldestQuoteDate(const char* instrument, const char* timeframe, IError** error) = 0;
    virtual bool areQuotesPrepared(const char* instrument, double startDate, double endDate, int minCount,
                                   const char* timeframe, IError** error) = 0;
    virtual QuotesPreparedStatus areQuotesPrepared(const char* instrument, double startDate, double endDate,
                                                   int minCount, const char* timeframe, int* estimate,
                                                   IError** error) = 0;

    virtual IUpdateInstrumentsTask* createUpdateInstrumentsTask(IUpdateInstrumentsCallback* callback,
                                                                IError** error) = 0;
    virtual IUpdateQuotesCatalogTask* createUpdateQuotesCatalogTask(const char* instrument, const char* timeframe,
                                                                    IUpdateQuotesCatalogCallback* callback,
                                                                    IError** error) = 0;
    virtual IPrepareQuotesTask* createPrepareQuotesTask(const char* instrument, double startDate, double endDate,
                                                        int minCount, const char* timeframe,
                                                        IPrepareQuotesCallback* callback, IError** error) = 0;
    virtual IReceiveBarQuotesTask* createReceiveBarQuotesTask(const char* instrument, double startDate, double endDate,
                                                              int count, const char* timeframe,
                                                              IReceiveBarQuotesCallback* callback, IError** error) = 0;
    virtual IRemoveQuotesTask* createRemoveQuotesTask(const char* instrument, const char* timeframe,
                                                      IRemoveQuotesCallback* callback, IError** error) = 0;
    virtual bool executeTask(Task* task, IError** error) = 0;
    virtual void cancelTask(Task* task) = 0;

    virtual IInstruments* getInstruments(IError** error) = 0;
    virtual IBaseTimeframes* getBaseTimeframes() = 0;
    virtual std::int64_t getDataSize(const char* instrument, const char* timeframe, int year, IError** error) = 0;
    virtual void setStorageLimit(std::int64_t bytes, IError** error) = 0;
    virtual std::int64_t getStorageLimit(IError** error) = 0;

protected:
    ~IOrtivel() override = default;
};

} // namespace ortivel
