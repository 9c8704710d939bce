/*
 * Joins one catalog storage with the five objects that read or change it, and hands them out
 * through their interfaces. All five work on the same storage, so what a modifier stores is what
 * the catalogs read afterwards. The facade owns the storage and the five objects, but only borrows
 * the slice classes.
 */
#pragma once

#include "QuotesCatalog/IQuotesCatalogFacade.h"
#include "QuotesCatalog/InstrumentCatalog.h"
#include "QuotesCatalog/LocalQuotesCatalogModifier.h"
#include "QuotesCatalog/QuotesCatalog.h"
#include "QuotesCatalog/ServerInstrumentCatalogModifier.h"
#include "QuotesCatalog/ServerQuotesCatalogModifier.h"

namespace ortivel {

/// The catalog database of one cache. Its faces can be used once open() has succeeded.
class QuotesCatalogFacade final : public IQuotesCatalogFacade
{
public:
    /// The pool is the one on getCatalogPath(cacheDirectory). The provider must outlive the facade.
    QuotesCatalogFacade(const std::string& cacheDirectory, const ISliceClassesProvider& sliceClasses,
                        std::shared_ptr<SQLiteConnectionPool> pool, ArchiveServerId server)
        : storage_(getCatalogPath(cacheDirectory), sliceClasses, std::move(pool), std::move(server)),
          quotesCatalog_(storage_, sliceClasses), serverQuotesModifier_(storage_, sliceClasses)
    {}

    /// See SQLiteSlicesStorage::open().
    void open(IGlobalLock& lock, IOperationTimeoutController* busy) { storage_.open(lock, busy); }

    // This getter and the four below return references to members, so a caller must not use them
    // after the facade is gone.
    IQuotesCatalog& getQuotesCatalog() override { return quotesCatalog_; }
    IInstrumentCatalog& getInstrumentCatalog() override { return instrumentCatalog_; }
    IServerQuotesCatalogModifier& getServerQuotesCatalogModifier() override { return serverQuotesModifier_; }
    IServerInstrumentCatalogModifier& getServerInstrumentCatalogModifier() override { return instrumentModifier_; }
    ILocalQuotesCatalogModifier& getLocalQuotesCatalogModifier() override { return localModifier_; }

private:
    // Must stay the first member. Members are built in this order and destroyed in reverse, so the
    // storage exists before the others take a reference to it, and outlasts them.
    SQLiteSlicesStorage storage_;
    QuotesCatalog quotesCatalog_;
    InstrumentCatalog instrumentCatalog_{storage_};
    ServerQuotesCatalogModifier serverQuotesModifier_;
    LocalQuotesCatalogModifier localModifier_{storage_};
    ServerInstrumentCatalogModifier instrumentModifier_{storage_};
};

} // namespace ortivel
