/*
 * Adapts the older interface to a facade of the newer one. Calls are forwarded directly, with a
 * price stream argument added where the facade wants one, and results, errors and tasks come back
 * unchanged. The adapter has no settings of its own, so whatever is set through it is set for the
 * whole facade. It owns one reference on the facade, and its destruction is ordered around giving
 * that reference back, since callbacks may use the adapter until then.
 */
#pragma once

#include "Common/Counting/Ref.h"

#include <ortivel/IOrtivel.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

namespace ortivel {

/// IOrtivel as some clients declare it. A class of its own, so that nothing gets between the two in the virtual table.
class IOrtivelWithTicks : public IOrtivel
{
public:
    // Must stay the first virtual function declared here. Another one above it would move its
    // slot, and clients that find it right after those of IOrtivel would call the wrong function.
    virtual IReceiveTickQuotesTask* createReceiveTickQuotesTask(const char* instrument, double startDate,
                                                                double endDate, int count,
                                                                IReceiveTickQuotesCallback* callback,
                                                                IError** error) = 0;
};

/// The first-generation interface over a facade: every call goes to the default price stream.
class Ortivel : public TThreadSafeAddRefImpl<IOrtivelWithTicks>
{
public:
    // detach() hands the new reference to the raw pointer, so the adapter owns it and
    // releaseFacade() has to give it back exactly once.
    explicit Ortivel(IOrtivel2& facade) : facade_(retain(&facade).detach()) {}

    // The candle modes live in the facade, so a change made here is also seen by others who use
    // the same facade.
    void setWeekendCandleMode(WeekendCandleMode mode) override { facade_->setWeekendCandleMode(mode); }
    WeekendCandleMode getWeekendCandleMode() override { return facade_->getWeekendCandleMode(); }
    void setOpenPriceCandlesMode(OpenPriceCandlesMode mode) override { facade_->setOpenPriceCandlesMode(mode); }
    OpenPriceCandlesMode getOpenPriceCandlesMode() override { return facade_->getOpenPriceCandlesMode(); }
    bool areInstrumentsUpdated(IError** error) override { return facade_->areInstrumentsUpdated(error); }

    bool isQuotesCatalogUpdated(const char* instrument, const char* timeframe, IError** error) override
    {
        return facade_->isQuotesCatalogUpdated(instrument, "", timeframe, error);
    }

    double getLatestQuoteDate(const char* instrument, const char* timeframe, IError** error) override
    {
        return facade_->getLatestQuoteDate(instrument, "", timeframe, error);
    }

    double getOldestQuoteDate(const char* instrument, const char* timeframe, IError** error) override
    {
        return facade_->getOldestQuoteDate(instrument, "", timeframe, error);
    }

    bool areQuotesPrepared(const char* instrument, double startDate, double endDate, int minCount,
                           const char* timeframe, IError** error) override
    {
        return facade_->areQuotesPrepared(instrument, "", startDate, endDate, minCount, timeframe, error);
    }

    // Unlike the overload above, this one returns the full status and can give an estimate.
    // Ortivel2 accepts a null `estimate`.
    QuotesPreparedStatus areQuotesPrepared(const char* instrument, double startDate, double endDate, int minCount,
                                           const char* timeframe, int* estimate, IError** error) override
    {
        return facade_->areQuotesPrepared(instrument, "", startDate, endDate, minCount, timeframe, estimate, error);
    }

    IUpdateInstrumentsTask* createUpdateInstrumentsTask(IUpdateInstrumentsCallback* callback, IError** error) override
    {
        return facade_->createUpdateInstrumentsTask(callback, error);
    }

    // Ortivel2 returns the newer task type here, and the client sees it through its older base
    // interface. The same holds for the prepare and bar tasks.
    IUpdateQuotesCatalogTask* createUpdateQuotesCatalogTask(const char* instrument, const char* timeframe,
                                                            IUpdateQuotesCatalogCallback* callback,
                                                            IError** error) override
    {
        return facade_->createUpdateQuotesCatalogTask(instrument, "", timeframe, callback, error);
    }

    IPrepareQuotesTask* createPrepareQuotesTask(const char* instrument, double startDate, double endDate, int minCount,
                                                const char* timeframe, IPrepareQuotesCallback* callback,
                                                IError** error) override
    {
        return facade_->createPrepareQuotesTask(instrument, "", startDate, endDate, minCount, timeframe, callback,
                                                error);
    }

    IReceiveBarQuotesTask* createReceiveBarQuotesTask(const char* instrument, double startDate, double endDate,
                                                      int count, const char* timeframe,
                                                      IReceiveBarQuotesCallback* callback, IError** error) override
    {
        return facade_->createReceiveBarQuotesTask(instrument, "", startDate, endDate, count, timeframe, callback,
                                                   error);
    }

    // Removal takes no price stream, in this interface or in the facade's.
    IRemoveQuotesTask* createRemoveQuotesTask(const char* instrument, const char* timeframe,
                                              IRemoveQuotesCallback* callback, IError** error) override
    {
        return facade_->createRemoveQuotesTask(instrument, timeframe, callback, error);
    }

    // Tasks made through the adapter are the facade's own objects, not wrappers, so they can be
    // passed on as they are.
    bool executeTask(Task* task, IError** error) override { return facade_->executeTask(task, error); }
    void cancelTask(Task* task) override { facade_->cancelTask(task); }
    IInstruments* getInstruments(IError** error) override { return facade_->getInstruments("", error); }
    IBaseTimeframes* getBaseTimeframes() override { return facade_->getBaseTimeframes(); }

    // There is no price stream to add: Ortivel2 sums the sizes over all streams of the instrument.
    std::int64_t getDataSize(const char* instrument, const char* timeframe, int year, IError** error) override
    {
        return facade_->getDataSize(instrument, timeframe, year, error);
    }

    void setStorageLimit(std::int64_t bytes, IError** error) override { facade_->setStorageLimit(bytes, error); }
    std::int64_t getStorageLimit(IError** error) override { return facade_->getStorageLimit(error); }

    IReceiveTickQuotesTask* createReceiveTickQuotesTask(const char* instrument, double startDate, double endDate,
                                                        int count, IReceiveTickQuotesCallback* callback,
                                                        IError** error) override
    {
        return facade_->createReceiveTickQuotesTask(instrument, startDate, endDate, count, callback, error);
    }

protected:
    /// The facade goes first: its last release waits for callbacks that may still be calling this adapter.
    void destroy() override
    {
        // Only the call that released the facade deletes the adapter. Suppose a callback takes a
        // reference during that release and drops it: the count falls to zero again and destroy()
        // is entered a second time, gets false and leaves the object to the first call. Without
        // this the adapter would be deleted twice.
        if (releaseFacade())
            delete this;
    }

    /// False after the first time: those callbacks may add and drop a reference on the adapter.
    bool releaseFacade()
    {
        // exchange() returns the former value, so the first call sees false and goes on, and any
        // later one sees true. The flag has to be set before release(), because the nested call
        // comes while release() is still running.
        if (released_.exchange(true))
            return false;
        facade_->release();
        return true;
    }

private:
    // Holds one counted reference. It stays valid until releaseFacade(), and the pointer itself
    // never changes.
    IOrtivel2* const facade_;
    // Atomic because the second call may come from a callback's thread.
    std::atomic<bool> released_{false};
};

} // namespace ortivel
