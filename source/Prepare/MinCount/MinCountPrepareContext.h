#pragma once

#include "Prepare/MinCount/SyncSliceQuotesReceiver.h"
#include "Prepare/PrepareContext.h"

namespace ortivel {

/// The run of a minimum-count task: one walk on a pool thread, which downloads each missing slice as it gets there and
/// reports a step for each candle.
class MinCountPrepareContext final : public PrepareContext
{
public:
    MinCountPrepareContext(MinCountPrepareTask& task, CandleModes modes, const PrepareServices& services);

private:
    void execute() override;
    void onInterrupt() override;

    SliceBarQuotesPtr download(const ServerCatalogItem& item, int precision);

    const CandleModes modes_;
    SyncSliceQuotesReceiver downloads_;
};

} // namespace ortivel
