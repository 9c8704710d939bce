/*
 * Carries a removal from the write lock to the final notice. execute() takes the lock,
 * removeYears() goes through the years and price streams, and removeYear() turns a calendar year
 * into slices and deletes the files they cover whole. The error kept by fail() decides how
 * notifyCompleted() logs the end.
 */
#include "SliceQuotesLocalStorage/Removal/QuotesRemoveContext.h"

#include "Common/Errors/Messages.h"
#include "Platform/Os/CalendarTime.h"
#include "Platform/Toolkit/FileSystemUtils.h"
#include "SliceQuotesLocalStorage/QuotesFilesEnumerator.h"

namespace ortivel {

QuotesRemoveContext::QuotesRemoveContext(RemoveQuotesTask& task, const Cache& cache,
                                         std::unique_ptr<IPreDeleteSlicesOperation> preDelete, LoggerDecorator& logger)
    : SteppedTaskRun(task, "IRemoveQuotesCallback", logger, OwnCancel::ReportedAtOnce), cache_(cache),
      preDelete_(std::move(preDelete))
{
    assertThat(preDelete_ != nullptr);
}

void QuotesRemoveContext::execute()
{
    writeLock_ = lockWriteWithRetry(cache_.lock, &cancellation());
    if (!writeLock_)
        throw OrtivelException(formatStorageBusyForRemoval(), ErrorCode::CacheLockTimeout);

    // A cancel during the last year's report comes too late: everything is gone, and the client is told so.
    end(!isCanceled() && removeYears() ? Outcome::Completed : Outcome::Canceled);
}

bool QuotesRemoveContext::removeYears()
{
    const int yearCount = task().getYearCount();
    // An empty list counts as success: the catalog is not asked and no step is reported.
    if (yearCount < 1)
        return true;

    // One budget serves the catalog query and the pre-delete calls of the whole run, not a new one
    // for each file.
    auto busy = makeBusyBudget();
    const std::vector<std::string> priceStreams = cache_.instruments.getPriceStreams(task().getInstrument(), &busy);
    for (int i = 0; i < yearCount; ++i) {
        for (const std::string& priceStream : priceStreams)
            removeYear(task().getYear(i), priceStream, busy);
        // A cancelled enumerator returns without a sign, so the year may be only partly removed
        // here and must not be reported as a step.
        if (isCanceled())
            return false;
        reportStep(nullptr);
    }
    return true;
}

void QuotesRemoveContext::removeYear(int year, const std::string& priceStream, IOperationTimeoutController& busy)
{
    // A year that the conversion rejects ends the run before any of its files is touched. The
    // years ahead of it in the list are already gone.
    const std::optional<double> firstDay = systemTimeToVariantTime({.year = year, .month = 1, .day = 1});
    const std::optional<double> lastDay = systemTimeToVariantTime({.year = year, .month = 12, .day = 31});
    if (!firstDay || !lastDay)
        throw OrtivelException(formatInvalidYear(year), ErrorCode::InvalidArgument);

    const auto removeFile = [&](const SliceList& fileSlices, const std::string& relativeName) {
        // 1 January may lie in week 53 of the year before, which has a whole file to itself.
        if (fileSlices.front()->year != year)
            return;
        // Has to come before the deletion: if it throws, the file stays and the walk ends.
        preDelete_->execute(fileSlices, &busy);
        int systemError = 0;
        if (!zqtool3::FileSystemUtils::deleteFile(cache_.dataPath + relativeName, &systemError))
            throw OrtivelException(formatUnexpectedError(systemError));
    };
    const SlicesIteratorPtr slices =
        cache_.sliceClass.createIterator(task().getInstrument(), priceStream, *firstDay, *lastDay);
    QuotesFilesEnumerator(cache_.strategy, &cancellation()).enumerate(*slices, removeFile);
}

void QuotesRemoveContext::releaseResources()
{
    preDelete_.reset();
    writeLock_.unlock();
}

void QuotesRemoveContext::fail(const ErrorPtr& error) noexcept
{
    // notifyCompleted() tells a failed run by this field alone, so it is set before the base class
    // takes over.
    failure_ = error;
    SteppedTaskRun::fail(error);
}

void QuotesRemoveContext::notifyCompleted()
{
    if (!failure_) {
        SteppedTaskRun::notifyCompleted();
        return;
    }
    // After a failure the notice's line names it, in place of the plain one.
    logger().write(LogLevel::Trace, "Called IRemoveQuotesCallback::onTaskCompleted: %s", failure_->getText());
    callback()->onTaskCompleted(&task());
}

} // namespace ortivel
