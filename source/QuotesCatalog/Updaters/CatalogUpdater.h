#pragma once

#include "QuotesCatalog/Updaters/BarQuotesCatalogUpdater.h"
#include "QuotesCatalog/Updaters/InstrumentCatalogUpdater.h"

namespace ortivel {

/// Runs the client's quotes-catalog tasks in two phases: the instrument catalog, unless the stored one is fresh, and
/// then the quotes catalog. The client hears one end notice for both.
class CatalogUpdater final : public IQuotesCatalogUpdater
{
public:
    CatalogUpdater(BarQuotesCatalogUpdater& quotesUpdater, IInstrumentCatalogUpdater& instrumentUpdater,
                   LoggerDecorator& logger)
        : quotesUpdater_(quotesUpdater), instrumentUpdater_(instrumentUpdater), logger_(logger)
    {}

    void update(Task& task, IOperationTimeoutController* busy) override;
    RunningTasks& getRunningTasks() override { return runningTasks_; }

private:
    friend class CatalogUpdaterContext;

    BarQuotesCatalogUpdater& quotesUpdater_;
    IInstrumentCatalogUpdater& instrumentUpdater_;
    LoggerDecorator& logger_;
    RunningTasks runningTasks_;
};

} // namespace ortivel
