#include "Prepare/PrepareContext.h"

namespace ortivel {

namespace {

/// What is left of a task's budget for database waits once it has been cancelled.
constexpr std::chrono::milliseconds kBusyBudgetAfterCancel = std::chrono::seconds(1);

/// A task's budget for database waits, which a cancel shortens rather than ends: what is on disk should get into the
/// catalog and the registry although another writer is just passing through.
class BookkeepingBudget final : public OperationTimeoutController
{
public:
    explicit BookkeepingBudget(const ICancelController& task) : OperationTimeoutController(kTaskBusyBudget), task_(task)
    {}

    std::chrono::milliseconds getNextDelay() override
    {
        return task_.isCancelled() ? afterCancel_.getNextDelay() : OperationTimeoutController::getNextDelay();
    }

private:
    const ICancelController& task_;
    OperationTimeoutController afterCancel_{kBusyBudgetAfterCancel};
};

} // namespace

PrepareContext::PrepareContext(BasePrepareQuotesTask& task, const PrepareServices& services, std::size_t flushLimit)
    : SteppedTaskRun(task, "IPrepareQuotesCallback", services.logger, OwnCancel::ReportedAtEnd), services_(services),
      operation_(services.lifetime.createOperationContext()), batch_(flushLimit, services, *operation_)
{}

void PrepareContext::reserveSpace(std::int64_t bytes, IOperationTimeoutController& busy)
{
    cacheLock_ = services_.lifetime.reserveSpaceSync(*operation_, bytes, services_.lock, &busy);
    if (!cacheLock_)
        throw OrtivelException(formatStorageSizeLimitReached(), ErrorCode::StorageLimitReached);
}

void PrepareContext::store(const SliceBarQuotes& quotes, std::uint32_t serverCrc)
{
    BookkeepingBudget busy(cancellation());
    batch_.add(quotes, serverCrc, busy);
}

void PrepareContext::finishStoring()
{
    try {
        BookkeepingBudget busy(cancellation());
        batch_.flush(busy);
    } catch (...) {
        reportStep(createErrorFromException().get());
    }
    finish();
}

void PrepareContext::onInterrupt()
{
    services_.lifetime.cancelOperation(*operation_);
}

void PrepareContext::releaseResources()
{
    // Records are still pending only after a failure, which has been reported.
    BookkeepingBudget busy(cancellation());
    shielded([&] { batch_.flush(busy); });
    shielded([&] { services_.lifetime.releaseOperation(*operation_, &busy); });
    cacheLock_.unlock();
}

} // namespace ortivel
