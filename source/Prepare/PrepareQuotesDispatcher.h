#pragma once

#include "Prepare/DateRange/StandartPrepareQuotesController.h"
#include "Prepare/MinCount/MinCountPrepareController.h"

#include <array>

namespace ortivel {

/// The facade's one entry to preparation: it routes each call to the controller of its kind, and owns the pool that the
/// two share. Safe from any thread; failures are exceptions.
class PrepareQuotesDispatcher
{
public:
    explicit PrepareQuotesDispatcher(const PrepareServices& services) : services_(services) {}

    Ref<IPrepareQuotesTask2> createTask(const BarQuery& query, IPrepareQuotesCallback* callback);

    /// `downloadEstimate` receives the bytes that a date range has to download; else -1, also on failure.
    QuotesPreparedStatus areQuotesPrepared(const BarQuery& query, CandleModes modes, int& downloadEstimate);

    /// When it throws, no notice follows.
    void prepareQuotes(IPrepareQuotesTask& task, CandleModes modes);

    void cancelPrepareQuotes(IPrepareQuotesTask& task);

    std::array<RunningTasks*, 2> getRunningTasks()
    {
        return {&dateRange_.getRunningTasks(), &minCount_.getRunningTasks()};
    }

private:
    const PrepareServices services_;
    TaskPool pool_;
    MinCountPrepareController minCount_{services_, pool_};
    StandartPrepareQuotesController dateRange_{services_, pool_};
};

} // namespace ortivel
