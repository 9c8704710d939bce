#pragma once

#include "SliceQuotesLocalStorage/QuotesLocalStorage.h"

namespace ortivel {

/// The write view. It gives removals the cache's lock.
class QuotesLocalStorageModifier final : public IQuotesLocalStorageModifier
{
public:
    QuotesLocalStorageModifier(SliceQuotesLocalStorage& storage, IGlobalLock& lock) : storage_(storage), lock_(lock) {}

    int addQuotes(const SliceBarQuotes& quotes) override { return storage_.addQuotes(quotes); }

    Ref<IRemoveQuotesTask> createRemoveQuotesTask(const std::string& instrument, const std::string& timeframe,
                                                  IRemoveQuotesCallback* callback) override
    {
        return SliceQuotesLocalStorage::createRemoveQuotesTask(instrument, timeframe, callback);
    }

    void executeRemoveQuotes(IRemoveQuotesTask& task, std::unique_ptr<IPreDeleteSlicesOperation> operation) override
    {
        storage_.executeRemoveQuotes(task, std::move(operation), lock_);
    }

    void cancelRemoveQuotes(IRemoveQuotesTask& task) override { storage_.cancelRemoveQuotes(task); }

private:
    SliceQuotesLocalStorage& storage_;
    IGlobalLock& lock_;
};

/// The slice view.
class QuotesLocalStorageSlicesAccessor final : public IQuotesLocalStorageSlicesAccessor
{
public:
    explicit QuotesLocalStorageSlicesAccessor(const SliceQuotesLocalStorage& storage) : storage_(storage) {}

    std::unique_ptr<ISlicesAvailabilityChecker> createSlicesAvailabilityChecker() override
    {
        return storage_.createSlicesAvailabilityChecker();
    }

    int getDataSize(ISlicesIterator& slices, const std::string& timeframe) override
    {
        return storage_.getDataSize(slices, timeframe);
    }

private:
    const SliceQuotesLocalStorage& storage_;
};

/// Owns the storage of one cache folder and its three views. Destroying it cancels the running removals and waits.
class QuotesLocalStorageFacade final : public IQuotesLocalStorageFacade
{
public:
    /// What is passed by reference must outlive the facade.
    QuotesLocalStorageFacade(const std::string& dataPath, const ISliceClassesProvider& sliceClasses,
                             IInstrumentCatalog& instruments, IGlobalLock& lock, TradingOffsets offsets,
                             LoggerDecorator& logger)
        : storage_(dataPath, sliceClasses, instruments, logger), readView_(storage_, offsets),
          writeView_(storage_, lock), sliceView_(storage_)
    {}

    /// The removals end first, since their callbacks may still come back through the views.
    ~QuotesLocalStorageFacade() override { getRunningTasks().cancelAll(); }

    IQuotesLocalStorage& getQuotesLocalStorage() override { return readView_; }
    IQuotesLocalStorageModifier& getQuotesLocalStorageModifier() override { return writeView_; }
    IQuotesLocalStorageSlicesAccessor& getQuotesLocalStorageSlicesAccessor() override { return sliceView_; }

    /// The removals, for an owner that must stop them before what they use goes.
    RunningTasks& getRunningTasks() { return storage_.getRunningTasks(); }

private:
    SliceQuotesLocalStorage storage_;
    QuotesLocalStorage readView_;
    QuotesLocalStorageModifier writeView_;
    QuotesLocalStorageSlicesAccessor sliceView_;
};

} // namespace ortivel
