#pragma once

#include "Common/Timeouts/OperationTimeoutController.h"
#include "Slices/ILocalBarQuotesReceiver.h"
#include "Slices/ISlicesIterator.h"
#include "Slices/SliceBarQuotes.h"

#include <ortivel/IRemoveQuotesTask.h>
#include <ortivel/Modes.h>

#include <memory>
#include <optional>

namespace ortivel {

// How the rest of the library sees the history files. The views are safe from any thread, and their callers hold the
// cache lock. A failure is an OrtivelException: AccessDenied for a file that stayed busy, CacheCorrupted for a damaged
// one, which has then been deleted, and General for anything else.

/// Moves the dates of whole-history bars from the archive's trading calendar to the client's.
class IQuotesDateModifier
{
public:
    virtual ~IQuotesDateModifier() = default;

    virtual double modify(double date, const Slice& slice) const = 0;
};

/// The read view. A slice that is not stored has no bars, which is no failure.
class IQuotesLocalStorage
{
public:
    virtual ~IQuotesLocalStorage() = default;

    /// The date of the slice's newest bar.
    virtual std::optional<double> getLastQuoteDate(const SlicePtr& slice) = 0;

    /// Feeds the slice's bars to the receiver, newest first and with no file open. False when the receiver stopped it.
    virtual bool getQuotes(const SlicePtr& slice, ILocalBarQuotesReceiver& receiver, OpenPriceCandlesMode mode) = 0;

    /// What the two operations above apply to every date.
    virtual const IQuotesDateModifier& getDateModifier() const = 0;
};

/// What must happen before a removal deletes a history file.
class IPreDeleteSlicesOperation
{
public:
    virtual ~IPreDeleteSlicesOperation() = default;

    /// Receives the slices of the file. When it throws, the file stays.
    virtual void execute(const SliceList& fileSlices, IOperationTimeoutController* busy) = 0;
};

/// The write view.
class IQuotesLocalStorageModifier
{
public:
    virtual ~IQuotesLocalStorageModifier() = default;

    /// Stores the bars of one slice and returns the file offset just past them.
    virtual int addQuotes(const SliceBarQuotes& quotes) = 0;

    /// The callback may be null.
    virtual Ref<IRemoveQuotesTask> createRemoveQuotesTask(const std::string& instrument, const std::string& timeframe,
                                                          IRemoveQuotesCallback* callback) = 0;

    /// Starts the task on a thread of its own, which takes the cache's write lock. When it throws, no notice follows.
    virtual void executeRemoveQuotes(IRemoveQuotesTask& task, std::unique_ptr<IPreDeleteSlicesOperation> operation) = 0;

    virtual void cancelRemoveQuotes(IRemoveQuotesTask& task) = 0;
};

/// Tells one thread which slices are stored with bars. It remembers the last file that it looked at, so it serves one
/// walk over the slices and then goes.
class ISlicesAvailabilityChecker
{
public:
    virtual ~ISlicesAvailabilityChecker() = default;

    virtual bool isSliceAvailable(const SlicePtr& slice) = 0;
};

/// The slice view.
class IQuotesLocalStorageSlicesAccessor
{
public:
    virtual ~IQuotesLocalStorageSlicesAccessor() = default;

    virtual std::unique_ptr<ISlicesAvailabilityChecker> createSlicesAvailabilityChecker() = 0;

    /// The size of the history files that the walk covers whole.
    virtual int getDataSize(ISlicesIterator& slices, const std::string& timeframe) = 0;
};

/// The three views, which live as long as the facade.
class IQuotesLocalStorageFacade
{
public:
    virtual ~IQuotesLocalStorageFacade() = default;

    virtual IQuotesLocalStorage& getQuotesLocalStorage() = 0;
    virtual IQuotesLocalStorageModifier& getQuotesLocalStorageModifier() = 0;
    virtual IQuotesLocalStorageSlicesAccessor& getQuotesLocalStorageSlicesAccessor() = 0;
};

} // namespace ortivel
