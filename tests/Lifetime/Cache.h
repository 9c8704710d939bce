#pragma once

#include "Common/Calendar/OleDate.h"
#include "Common/Database/Transaction.h"
#include "Common/Locking/IPCGlobalLock.h"
#include "Lifetime/LifetimeManager.h"
#include "QuotesCatalog/QuotesCatalogFacade.h"
#include "Slices/SliceClassesProvider.h"
#include "support/Dates.h"
#include "support/RecordingLogger.h"
#include "support/TempFolder.h"

#include <set>

namespace ortivel::test {

/// One process's view of a cache folder: the real catalog, lock and manager, with a clock that the test moves.
class Cache
{
public:
    explicit Cache(std::string itsFolder) : folder(std::move(itsFolder))
    {
        catalog.open(lock, nullptr);
        manager.init(nullptr);
    }

    void pass(int seconds) { seconds_ += seconds; }

    SlicePtr slice(const char* timeframe, SlicePosition position, const char* priceStream = "bid") const
    {
        return Slice::create(sliceClasses.requireSliceClass(timeframe), "EUR/USD", priceStream, position);
    }

    SlicePtr year(int number) const { return slice("H1", {number, 1}); }

    std::string path(const SlicePtr& stored) const
    {
        return folder + FileLocationStrategies().get(stored->timeframe).getFilename(stored);
    }

    /// Does what a download does: the file, the catalog's mark, the registry's row.
    void store(const SlicePtr& stored, int size)
    {
        const ServerCatalogItemList items{{stored, 7}};
        catalog.getServerQuotesCatalogModifier().storeServerCatalog(items, stored->priceStream, 0, nullptr);
        writeFile(path(stored), std::string(size, 'x'));
        catalog.getLocalQuotesCatalogModifier().setLocalCrcs(items, nullptr);
        manager.registerSlice({stored, size}, nullptr);
    }

    /// The first column of the statement's rows, joined by blanks.
    std::string sql(const std::string& text) const
    {
        const PooledConnection connection = pool->acquire(nullptr);
        Statement statement(connection, text.c_str());
        std::string rows;
        for (bool row = statement.query(); row; row = statement.next())
            rows += (rows.empty() ? "" : " ") + statement.getText(0);
        return rows;
    }

    /// "id:bytes" of each reservation.
    std::string reservations() const
    {
        return sql("SELECT operation_id || ':' || required_bytes FROM quotes_active_operations ORDER BY operation_id");
    }

    /// "timeframe/year/number" of the slices in a table, or in the part of it that a WHERE clause selects.
    std::string slicesIn(const std::string& table) const
    {
        return sql("SELECT timeframe || '/' || (year_slice_number >> 16) || '/' || (year_slice_number & 65535) FROM " +
                   table + " ORDER BY 1");
    }

    std::string registered() const { return slicesIn("quotes_storage_lifetime"); }
    std::string current() const { return slicesIn("quotes_catalog WHERE local_crc = server_crc"); }

    /// The names of the history files, without their extension.
    std::string files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() == ".hst")
                names.insert(entry.path().stem());
        }
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    /// Reserves and lets go of the lock again; null when refused.
    std::unique_ptr<OperationContext> reserve(std::int64_t bytes)
    {
        auto context = manager.createOperationContext();
        return manager.reserveSpaceSync(*context, bytes, lock, nullptr) ? std::move(context) : nullptr;
    }

    const std::string folder;
    const SliceClassesProvider sliceClasses{};
    RecordingLogger log;
    LoggerDecorator logger{log};
    IPCGlobalLock lock{folder + ".lock"};
    const std::shared_ptr<SQLiteConnectionPool> pool = std::make_shared<SQLiteConnectionPool>(getCatalogPath(folder));
    QuotesCatalogFacade catalog{folder, sliceClasses, pool, {}};
    LifetimeManager manager{folder,       catalog.getLocalQuotesCatalogModifier(),
                            sliceClasses, pool,
                            logger,       [this] { return at("2024-01-02") + fromSeconds(seconds_); }};

private:
    std::atomic<int> seconds_{0};
};

/// Just over the three minutes for which a reservation holds and a file is safe.
constexpr int kLongAgo = 181;

} // namespace ortivel::test
