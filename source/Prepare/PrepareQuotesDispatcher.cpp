/*
 * Sends each call to one of two controllers. A query is routed by whether it is a date range, a
 * task by its concrete type, so a task returns to the controller whose kind it is.
 */
#include "Prepare/PrepareQuotesDispatcher.h"

#include "Common/Tasks/OwnTask.h"

namespace ortivel {

Ref<IPrepareQuotesTask2> PrepareQuotesDispatcher::createTask(const BarQuery& query, IPrepareQuotesCallback* callback)
{
    if (query.isDateRange())
        return dateRange_.createTask(query, callback);
    return minCount_.createTask(query, callback);
}

QuotesPreparedStatus PrepareQuotesDispatcher::areQuotesPrepared(const BarQuery& query, CandleModes modes,
                                                                int& downloadEstimate)
{
    // Set before anything can throw, so the caller finds -1 on failure and for a candle count,
    // whose slices are not known beforehand.
    downloadEstimate = kNoDownloadEstimate;
    if (!query.isDateRange())
        return minCount_.areQuotesPrepared(query, modes);
    const auto missing = dateRange_.collectSlices(query);
    downloadEstimate = missing.downloadEstimate;
    return missing.status;
}

void PrepareQuotesDispatcher::prepareQuotes(IPrepareQuotesTask& task, CandleModes modes)
{
    // The pointer form of dynamic_cast gives null for another type instead of throwing, which
    // leads to the other controller. The modes matter only there.
    if (auto* const dateRangeTask = dynamic_cast<StandartPrepareQuotesTask*>(&task))
        dateRange_.prepareQuotes(*dateRangeTask);
    else
        minCount_.prepareQuotes(requireOwnTask<MinCountPrepareTask>(task), modes);
}

void PrepareQuotesDispatcher::cancelPrepareQuotes(IPrepareQuotesTask& task)
{
    if (const auto* const dateRangeTask = dynamic_cast<StandartPrepareQuotesTask*>(&task))
        dateRange_.cancelPrepareQuotes(*dateRangeTask);
    else
        minCount_.cancelPrepareQuotes(requireOwnTask<MinCountPrepareTask>(task));
}

} // namespace ortivel
