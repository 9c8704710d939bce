#pragma once

#include "Common/Locking/IGlobalLock.h"
#include "QuotesCatalog/ArchiveServerId.h"
#include "QuotesCatalog/Database/CatalogOptionsTable.h"
#include "QuotesCatalog/Database/CatalogSchema.h"
#include "QuotesCatalog/Database/InstrumentCatalogTable.h"
#include "QuotesCatalog/Database/LocalQuotesCatalogTable.h"
#include "QuotesCatalog/Database/QuotesCatalogUpdatesTable.h"
#include "QuotesCatalog/Database/ServerQuotesCatalogTable.h"

namespace ortivel {

/// The catalog's tables, which it hands out only once it has checked the file. From then on it is safe from any thread.
class SQLiteSlicesStorage
{
public:
    /// Opens nothing. The pool is one on the same file.
    SQLiteSlicesStorage(std::string databasePath, const ISliceClassesProvider& sliceClasses,
                        std::shared_ptr<SQLiteConnectionPool> pool, ArchiveServerId server);
    SQLiteSlicesStorage(const SQLiteSlicesStorage&) = delete;
    SQLiteSlicesStorage& operator=(const SQLiteSlicesStorage&) = delete;

    /// Upgrades an older file, creates what is missing, and checks the layout and the server. Any number of processes
    /// may do so at once, and a file that is set up is only read. Throws OrtivelException.
    ///
    /// Call it once, holding no cache lock and before anything else uses the pool: an upgrade replaces the file.
    void open(IGlobalLock& lock, IOperationTimeoutController* busy);

    CatalogOptionsTable& options() { return opened(options_); }
    QuotesCatalogUpdatesTable& updates() { return opened(updates_); }
    LocalQuotesCatalogTable& localQuotes() { return opened(localQuotes_); }
    ServerQuotesCatalogTable& serverQuotes() { return opened(serverQuotes_); }
    InstrumentCatalogTable& instruments() { return opened(instruments_); }

private:
    template <class Table>
    Table& opened(Table& table) const
    {
        if (!isOpen_)
            throwAssertException("SQLite database should be succesfully opened before read/write operations");
        return table;
    }

    void createSchema(IOperationTimeoutController* busy);
    void checkVersion(IOperationTimeoutController* busy);
    void checkServer(IOperationTimeoutController* busy);

    const std::string databasePath_;
    const ArchiveServerId server_;
    const std::shared_ptr<SQLiteConnectionPool> pool_;
    bool isOpen_ = false;

    CatalogOptionsTable options_{*pool_};
    QuotesCatalogUpdatesTable updates_{*pool_};
    LocalQuotesCatalogTable localQuotes_{*pool_};
    ServerQuotesCatalogTable serverQuotes_;
    InstrumentCatalogTable instruments_{*pool_};
};

} // namespace ortivel
