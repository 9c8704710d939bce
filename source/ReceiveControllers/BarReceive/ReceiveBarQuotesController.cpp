/*
 * Checks bar queries when their tasks are created, and starts each task as a run on the pool.
 */
#include "ReceiveControllers/BarReceive/ReceiveBarQuotesController.h"

#include "Common/Tasks/OwnTask.h"
#include "ReceiveControllers/BarReceive/ReceiveBarQuotesThread.h"

namespace ortivel {

Ref<IReceiveBarQuotesTask2> ReceiveBarQuotesController::createTask(BarQuery query, IReceiveBarQuotesCallback* callback)
{
    requireStartBeforeEnd(query.startDate, query.endDate);
    requireBarPeriod(query.timeframe);
    return makeRef<ReceiveBarQuotesTask>(std::move(query), callback);
}

void ReceiveBarQuotesController::startTask(IReceiveBarQuotesTask& task, ReceiveModes modes)
{
    // Thrown on the caller's thread before a run exists, so the caller learns of it from the
    // exception and not from a notice.
    if (modes.externalLoaderOnly && !services_.loader)
        throw OrtivelException(formatExternalLoaderIsNull());
    tasks_.start(makeRef<ReceiveBarQuotesThread>(requireOwnTask<ReceiveBarQuotesTask>(task), modes, services_),
                 pool_.launcher());
}

} // namespace ortivel
