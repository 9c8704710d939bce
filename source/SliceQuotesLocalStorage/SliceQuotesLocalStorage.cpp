/*
 * Stores, reads, measures and removes bars in history files below one data folder. A read or write
 * builds a SliceQuotesFile for its slice, which opens and validates the file and does not outlive
 * the call. The timeframe picks the strategy that maps slices to files. Removals are different:
 * they run as tasks tracked by removals_ on threads from threads_, and work through references to
 * this object's members.
 */
#include "SliceQuotesLocalStorage/SliceQuotesLocalStorage.h"

#include "Common/Calendar/Period.h"
#include "Common/Files/FileUtils.h"
#include "Common/Tasks/OwnTask.h"
#include "SliceQuotesLocalStorage/QuotesFilesEnumerator.h"
#include "SliceQuotesLocalStorage/Removal/QuotesRemoveContext.h"
#include "SliceQuotesLocalStorage/Removal/RemoveQuotesTask.h"
#include "SliceQuotesLocalStorage/SliceQuotesFile.h"
#include "SliceQuotesLocalStorage/SlicesAvailabilityChecker.h"

#include <limits>

namespace ortivel {

namespace {

const char* describeForLog(const OrtivelException& failure)
{
    // The default text comes from the failure itself, so use it only while the failure is alive.
    switch (failure.getCode()) {
    case ErrorCode::CacheCorrupted:
        return "QuotesCacheCorrupted";
    case ErrorCode::AccessDenied:
        return "QuotesCacheBusy";
    default:
        return failure.getMessage();
    }
}

} // namespace

SliceQuotesLocalStorage::SliceQuotesLocalStorage(std::string_view dataPath, const ISliceClassesProvider& sliceClasses,
                                                 IInstrumentCatalog& instruments, LoggerDecorator& logger)
    : dataPath_(withTrailingBackslash(dataPath)), sliceClasses_(sliceClasses), instruments_(instruments),
      logger_(logger)
{
    logger_.writeLifecycle("SliceQuotesLocalStorage created");
}

SliceQuotesLocalStorage::~SliceQuotesLocalStorage()
{
    // Running removals refer to the data path, the strategies and the logger, so they must end
    // before the members are destroyed.
    removals_.cancelAll();
    logger_.writeLifecycle("SliceQuotesLocalStorage destructed");
}

bool SliceQuotesLocalStorage::areQuotesAvailable(const SlicePtr& slice) const
try {
    // Opening the file validates it, so a damaged one is deleted and throws here; it does not pass
    // for a slice without quotes.
    const bool available = getLastQuoteDate(slice).has_value();
    logger_.write(LogLevel::Call, "SliceQuotesLocalStorage::areQuotesAvailable() return %s", toText(available));
    return available;
} catch (const OrtivelException& failure) {
    logger_.write(LogLevel::Failure, "SliceQuotesLocalStorage::areQuotesAvailable() error=%s", describeForLog(failure));
    throw;
}

std::unique_ptr<ISlicesAvailabilityChecker> SliceQuotesLocalStorage::createSlicesAvailabilityChecker() const
{
    return std::make_unique<SlicesAvailabilityChecker>(dataPath_);
}

int SliceQuotesLocalStorage::addQuotes(const SliceBarQuotes& quotes)
{
    // A writer shuts out all other openers and waits up to the default 10 seconds for them. The
    // result is the offset just past the new bars, not their count.
    SliceQuotesFile file(dataPath_, strategies_.get(quotes.slice->timeframe), quotes.slice, FileAccess::ReadWrite);
    return file.writeQuotes(quotes.bars);
}

std::optional<double> SliceQuotesLocalStorage::getLastQuoteDate(const SlicePtr& slice) const
{
    return openForReading(slice).getLastQuoteDate();
}

SliceBarQuotesPtr SliceQuotesLocalStorage::getQuotes(const SlicePtr& slice) const
{
    return openForReading(slice).readQuotes();
}

int SliceQuotesLocalStorage::getDataSize(ISlicesIterator& slices, const std::string& timeframe) const
{
    std::int64_t total = 0;
    const auto addFile = [&](const SliceList&, const std::string& name) { total += getFileSize(dataPath_ + name); };
    QuotesFilesEnumerator(strategies_.get(timeframe)).enumerate(slices, addFile);
    // Clamped, since a total of 3,000,000,000 bytes does not fit an int: it comes back as
    // 2,147,483,647.
    return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

Ref<IRemoveQuotesTask> SliceQuotesLocalStorage::createRemoveQuotesTask(const std::string& instrument,
                                                                       const std::string& timeframe,
                                                                       IRemoveQuotesCallback* callback)
{
    requireBarPeriod(timeframe, ErrorCode::General);
    return makeRef<RemoveQuotesTask>(instrument, timeframe, callback);
}

void SliceQuotesLocalStorage::executeRemoveQuotes(IRemoveQuotesTask& task,
                                                  std::unique_ptr<IPreDeleteSlicesOperation> operation,
                                                  IGlobalLock& lock)
{
    RemoveQuotesTask& removal = requireOwnTask<RemoveQuotesTask>(task);
    // Closes the year list before the run reads it. The run takes the count once and then fetches
    // year by year, so the list must not grow in between.
    removal.markStarted();

    // Only the unit of the task's period counts here, so two timeframes with the same unit remove
    // the same files.
    const char* const timeframe = getBaseTimeframe(requireBarPeriod(task.getTimeframe()).unit);
    const QuotesRemoveContext::Cache cache{dataPath_, lock, instruments_, sliceClasses_.requireSliceClass(timeframe),
                                           strategies_.get(timeframe)};
    // The run copies the cache struct, but only its references: what they name must outlive the
    // run.
    removals_.start(makeRef<QuotesRemoveContext>(removal, cache, std::move(operation), logger_), threads_.launcher());
}

SliceQuotesFile SliceQuotesLocalStorage::openForReading(const SlicePtr& slice) const
{
    return {dataPath_, strategies_.get(slice->timeframe), slice, FileAccess::Read};
}

} // namespace ortivel
