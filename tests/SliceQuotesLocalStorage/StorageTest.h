/*
 * Gives the storage tests a temporary cache folder with a mock catalog, a lock and a recorded log
 * around it. Tests write and read bars directly through storage_, and build a facade on the same
 * folder to see what its views and removal make of the same files. Small helpers build slices and
 * bars, list the files and turn an exception into a string that can be compared.
 */
#pragma once

#include "Common/Locking/IPCGlobalLock.h"
#include "SliceQuotesLocalStorage/QuotesLocalStorageFacade.h"
#include "Slices/SliceClassesProvider.h"
#include "support/RecordingLogger.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <set>

namespace ortivel::test {

/// The storage asks the catalog nothing but an instrument's price streams.
class MockInstrumentCatalog : public IInstrumentCatalog
{
public:
    using Text = const std::string&;
    using Busy = IOperationTimeoutController*;

    MOCK_METHOD(Ref<IInstruments>, getInstruments, (Text, const ITimeframesModifier*, Busy), (override));
    MOCK_METHOD(std::vector<std::string>, getPriceStreams, (Text, Busy), (override));
    MOCK_METHOD(double, getOldestQuoteDate, (Text, Text, Text, Busy), (override));
    MOCK_METHOD(double, getLatestQuoteDate, (Text, Text, Text, Busy), (override));
    MOCK_METHOD(std::string, getDefaultPriceStream, (Text, Busy), (override));
    MOCK_METHOD(bool, hasPriceStream, (Text, Text, Busy), (override));
    MOCK_METHOD(TimeframesPtr, getTimeframes, (Text, Text, Busy), (override));
    MOCK_METHOD(int, getPrecision, (Text, Text, Busy), (override));
};

using Bars = std::vector<SliceBar>;

/// Bars whose 17 values are `first`, `first` + 1 and so on.
inline Bars makeBars(int count, double first = 1)
{
    Bars bars;
    for (int i = 0; i < count; ++i) {
        // The cast compiles only while SliceBar has the size of 17 doubles. The count runs on from
        // bar to bar, so makeBars(2, 0) gives 0 to 16 and 17 to 33, and a value tells which bar
        // and field it came from.
        std::array<double, 17> values{};
        for (double& value : values)
            value = first++;
        bars.push_back(std::bit_cast<SliceBar>(values));
    }
    return bars;
}

/// "code: text" of the OrtivelException that the action throws.
template <class Action>
std::string failureOf(Action&& action)
{
    // Other exception types pass through and fail the test by themselves. "no failure" matches
    // none of the expected texts, so a missing exception shows up in the comparison.
    try {
        action();
        return "no failure";
    } catch (const OrtivelException& failure) {
        return std::to_string(failure.getCode()) + ": " + failure.getMessage();
    }
}

/// A cache folder with the storage over it.
class StorageTest : public testing::Test
{
protected:
    // The defaults suit D1, W1 and M1, which have a single slice for the whole history; m1 and H1
    // need a position.
    SlicePtr slice(const char* timeframe, SlicePosition position = kWholeHistory, const char* priceStream = "Bid",
                   const std::string& instrument = "EUR/USD") const
    {
        return Slice::create(classes_.requireSliceClass(timeframe), instrument, priceStream, position);
    }

    SlicePtr week(int number) const { return slice("m1", {2021, number}); }

    // Returns what addQuotes() returns, which the data size test adds up as the sizes of files. An
    // empty list of bars is allowed and makes a stored week unavailable again.
    int store(const SlicePtr& where, const Bars& bars)
    {
        const auto quotes = makeRef<SliceBarQuotes>(where);
        quotes->bars.assign(bars.begin(), bars.end());
        return storage_.addQuotes(*quotes);
    }

    Bars load(const SlicePtr& where) const
    {
        const SliceBarQuotesPtr quotes = storage_.getQuotes(where);
        return {quotes->bars.begin(), quotes->bars.end()};
    }

    /// The history files in the cache, by their relative paths.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        // Cutting off the folder's path leaves names such as "EURUSD_Bid/D1.hst", which relies on
        // that path ending in a separator. The entry's type is not checked, so a folder called
        // "2018.hst" is listed too.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.path())) {
            if (entry.path().extension() == ".hst")
                names.insert(entry.path().string().substr(folder_.path().size()));
        }
        return names;
    }

    // Each facade is new but shares the fixture's folder, catalog and lock, so isolation between
    // tests comes from the folder alone.
    std::unique_ptr<QuotesLocalStorageFacade> makeFacade(TradingOffsets offsets = {})
    {
        return std::make_unique<QuotesLocalStorageFacade>(folder_.path(), classes_, catalog_, lock_, offsets, logger_);
    }

    // The order of these members matters: the lock, the storage and path_ are built from the
    // folder, and the decorator from the log. The folder is also destroyed last, after its users.
    const TempFolder folder_;
    const SliceClassesProvider classes_{};
    testing::NiceMock<MockInstrumentCatalog> catalog_;
    IPCGlobalLock lock_{folder_ / ".lock"};
    RecordingLogger log_;
    LoggerDecorator logger_{log_};
    SliceQuotesLocalStorage storage_{folder_.path(), classes_, catalog_, logger_};

    /// The file of week(1) to week(4).
    const std::string path_ = folder_ / "EURUSD_Bid/m1/2021_1-4.hst";
};

} // namespace ortivel::test
