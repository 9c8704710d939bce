/*
 * Declares the main facade, which stands between the client's interface and the components for one
 * server. A call usually logs, checks its arguments inside publicCall() or publicCreate(), and
 * then asks a component, so that exceptions end as an error object, a log line and a neutral
 * return value. An instance is constructed, then initialized once, and only then given to a
 * client. Settings that clients may change at any time are atomics, and the order of the data
 * members matters for both construction and destruction.
 */
#pragma once

#include "Facade/Components.h"
#include "Facade/PublicCall.h"

#include <ortivel/IOrtivel2.h>

namespace ortivel {

/// The facade. It checks arguments, logs, and passes each call to the component that does the work.
class Ortivel2 final : public TThreadSafeAddRefImpl<IOrtivel2>
{
public:
    // The logger in the settings must not be null, as it is dereferenced during construction. Only
    // init() makes the object ready for queries and tasks.
    explicit Ortivel2(FacadeSettings settings);

    /// Opens the server's cache and builds the components; once, before any other operation. Throws when it cannot.
    /// `protocol` and `proxy` may be null.
    void init(const char* protocol, const char* host, int port, const CProxyConfig* proxy, const char* dataPath);

    /// Keeps the object until the last callback has returned. Only before the client has the facade.
    void keepUntilDestroyed(std::shared_ptr<const void> object) { companion_ = std::move(object); }

    // False means refused, which happens when the mode is switched on without an external loader.
    bool setExternalLoaderReceiveMode(bool enabled, IError** error) override;
    bool getExternalLoaderReceiveMode() override;
    void setWeekendCandleMode(WeekendCandleMode mode) override;
    WeekendCandleMode getWeekendCandleMode() override;
    void setOpenPriceCandlesMode(OpenPriceCandlesMode mode) override;
    OpenPriceCandlesMode getOpenPriceCandlesMode() override;
    RequestCachingMode getRequestCachingMode() override;
    void setReceiveTimeProvider(IReceiveTimeProvider* provider) override;
    IReceiveTimeProvider* getReceiveTimeProvider() override;

    // Ortivel2Queries.cpp
    bool areInstrumentsUpdated(IError** error) override;
    // True needs both a fresh instrument list and a fresh catalog, with the grace after an update
    // allowed. A failed query gives false.
    bool isQuotesCatalogUpdated(const char* instrument, const char* priceStream, const char* timeframe,
                                IError** error) override;
    // The opposite question, asked without the grace after an update. A failed query gives true,
    // so the caller has to look at the error to tell the two apart.
    bool isQuotesCatalogExpired(const char* instrument, const char* priceStream, const char* timeframe,
                                IError** error) override;
    // Returns 0.0 for ticks and on failure. Otherwise it is the start of the last finished candle,
    // not the time of the last quote.
    double getLatestQuoteDate(const char* instrument, const char* priceStream, const char* timeframe,
                              IError** error) override;
    // The start of the candle that holds the oldest quote, or 0.0 for ticks and on failure.
    double getOldestQuoteDate(const char* instrument, const char* priceStream, const char* timeframe,
                              IError** error) override;
    // Also true when the range lies outside the catalog, so true does not promise that there are
    // quotes.
    bool areQuotesPrepared(const char* instrument, const char* priceStream, double startDate, double endDate,
                           int minCount, const char* timeframe, IError** error) override;
    // `estimate` may be null. If given, it is written even when the query fails.
    QuotesPreparedStatus areQuotesPrepared(const char* instrument, const char* priceStream, double startDate,
                                           double endDate, int minCount, const char* timeframe, int* estimate,
                                           IError** error) override;
    IInstruments* getInstruments(const char* priceStream, IError** error) override;
    IBaseTimeframes* getBaseTimeframes() override;
    // The sum over all price streams of the instrument, and 0 for ticks or on failure.
    std::int64_t getDataSize(const char* instrument, const char* timeframe, int year, IError** error) override;
    // Needs the write lock on the cache, and reports an error when the storage stays busy.
    void setStorageLimit(std::int64_t bytes, IError** error) override;
    std::int64_t getStorageLimit(IError** error) override;

    // Ortivel2Tasks.cpp
    IUpdateInstrumentsTask* createUpdateInstrumentsTask(IUpdateInstrumentsCallback* callback, IError** error) override;
    IUpdateQuotesCatalogTask2* createUpdateQuotesCatalogTask(const char* instrument, const char* priceStream,
                                                             const char* timeframe,
                                                             IUpdateQuotesCatalogCallback* callback,
                                                             IError** error) override;
    IPrepareQuotesTask2* createPrepareQuotesTask(const char* instrument, const char* priceStream, double startDate,
                                                 double endDate, int minCount, const char* timeframe,
                                                 IPrepareQuotesCallback* callback, IError** error) override;
    IReceiveBarQuotesTask2* createReceiveBarQuotesTask(const char* instrument, const char* priceStream,
                                                       double startDate, double endDate, int count,
                                                       const char* timeframe, IReceiveBarQuotesCallback* callback,
                                                       IError** error) override;
    IReceiveTickQuotesTask* createReceiveTickQuotesTask(const char* instrument, double startDate, double endDate,
                                                        int count, IReceiveTickQuotesCallback* callback,
                                                        IError** error) override;
    IRemoveQuotesTask* createRemoveQuotesTask(const char* instrument, const char* timeframe,
                                              IRemoveQuotesCallback* callback, IError** error) override;
    bool executeTask(Task* task, IError** error) override;
    void cancelTask(Task* task) override;

private:
    // Tells getQuoteDate() which end of the history to return, and which text to use when there is
    // no complete candle.
    enum class HistoryEnd
    {
        Oldest,
        Latest,
    };

    // Private, so that clients cannot delete the object themselves and every end goes through
    // destroy(), which stops the tasks first.
    ~Ortivel2() override;
    void destroy() override;

    /// The caller's reference on the facade, doubled for a call that may run a callback which releases it.
    Ref<Ortivel2> keepAlive();

    // Throws on a missing instrument or timeframe and on a bad date, so it has to be called inside
    // publicCall() or publicCreate().
    static BarQuery requireQuery(const char* instrument, const char* priceStream, double startDate, double endDate,
                                 int count, const char* timeframe);
    /// The texts of a question about a catalog, checked as requireQuery() checks them. It names no dates and no count.
    static BarQuery requireCatalogQuery(const char* instrument, const char* priceStream, const char* timeframe);

    // The common body of the two catalog questions. `operation` is only the name that starts the
    // log lines.
    bool isQuotesCatalogFresh(const char* operation, const char* instrument, const char* priceStream,
                              const char* timeframe, bool graceAfterUpdate, IError** error);
    // Throws its refusals, and takes the cache lock itself after checking the arguments.
    double getQuoteDate(HistoryEnd which, const char* instrument, const char* priceStream, const char* timeframe);
    void logPreparedQuery(const char* instrument, const char* priceStream, double startDate, double endDate,
                          int minCount, const char* timeframe) const;
    void startTask(Task& task);
    void stopTask(Task& task);

    // A copy, so a mode changed later does not affect a query that already has its modes.
    CandleModes getCandleModes() const { return {weekendCandleMode_, openPriceCandlesMode_}; }

    // The arguments alone decide Args, because type_identity_t keeps the format out of the
    // deduction. The format is then checked against them plus one more text, the failure's own,
    // which must come last: in "this=%08X error=%s" the caller supplies only `this`.
    template <class... Args>
    auto line(LogFormat<std::type_identity_t<Args>..., const char*> format, Args... args) const
    {
        return failureLine<Args...>(logger_, format, args...);
    }

    // Must stay before logger_, whose initializer reads it, and before components_, which keep
    // references to what it holds.
    const FacadeSettings settings_;
    LoggerDecorator& logger_ = *settings_.logger;

    std::atomic<bool> externalLoaderReceiveMode_{false};
    std::atomic<WeekendCandleMode> weekendCandleMode_{WeekendCandleShow};
    std::atomic<OpenPriceCandlesMode> openPriceCandlesMode_{OpenPricePrevClose};
    // Set by the first destroy(), so that a second one during teardown returns without doing
    // anything.
    std::atomic<bool> released_{false};
    // Declared before components_ and so destroyed after them, when no callback can need the
    // object any more.
    std::shared_ptr<const void> companion_;

    /// Null until init() has succeeded.
    std::unique_ptr<Components> components_;
};

} // namespace ortivel
