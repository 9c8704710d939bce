/*
 * Gives the catalog tests a common vocabulary: builders for catalog XML, functions that turn
 * errors and slices into short strings, and a fixture with a catalog in a temporary folder. Cache
 * joins the connection pool, the lock and the facade for one folder, and has to be opened before
 * use, which CatalogTest does in its constructor. Tests can then store parsed instruments through
 * the facade and look at the result either through its interfaces or with plain SQL.
 */
#pragma once

#include "Common/Database/Statement.h"
#include "Common/Errors/Error.h"
#include "Common/Locking/IPCGlobalLock.h"
#include "QuotesCatalog/Parsers/InstrumentCatalogParserController.h"
#include "QuotesCatalog/QuotesCatalogFacade.h"
#include "Slices/SliceClassesProvider.h"
#include "support/Dates.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

namespace ortivel::test {

using Texts = std::vector<std::string>;

inline const SliceClassesProvider kSliceClasses;

/// "code/subcode text"
inline std::string describe(IError& error)
{
    return std::to_string(error.getCode()) + '/' + std::to_string(error.getSubCode()) + ' ' + error.getText();
}

/// What the action throws, described; empty when it succeeds.
template <class Action>
std::string failureOf(Action&& action)
{
    // The conversion takes no argument and so depends on the exception being handled; it has to
    // stay inside the handler. A described error contains at least a slash and a blank, so it
    // cannot be mistaken for the empty text of success.
    try {
        action();
        return {};
    } catch (...) {
        return describe(*createErrorFromException());
    }
}

/// A general failure with this text, described.
inline std::string general(const std::string& text)
{
    return "9/-1 " + text;
}

/// Runs one statement on a connection of its own, and returns the first column of its rows.
inline Texts runSql(const std::string& path, const std::string& sql)
{
    // A separate pool sees what is committed in the file, not the state of the fixture's
    // connections. A statement without rows, such as a DELETE, returns an empty list.
    const auto pool = std::make_shared<SQLiteConnectionPool>(path);
    const PooledConnection connection = pool->acquire(nullptr);
    Statement statement(connection, sql.c_str());
    Texts rows;
    for (bool row = statement.query(); row; row = statement.next())
        rows.push_back(statement.getText(0));
    return rows;
}

/// A valid `symbol` element. `changes` add attributes or replace them.
inline std::string symbol(const std::string& name, const std::string& priceStream,
                          std::map<std::string, std::string> changes = {}, const std::string& content = "")
{
    // Inserting into a map leaves existing keys alone, so what the caller passed wins: with
    // {"precision", "2"} the "5" below is dropped. An attribute can be emptied this way but not
    // left out.
    changes.insert({{"name", name},
                    {"price-stream", priceStream},
                    {"start-date", "04.01.2015 17:00:00"},
                    {"end-date", "28.02.2020 16:59:00"},
                    {"contract-currency", "EUR"},
                    {"precision", "5"},
                    {"point-size", "0.0001"},
                    {"instrument-type", "1"},
                    {"base-unit-size", "1000"},
                    {"contract-multiplier", "10"}});
    std::string element = "<symbol";
    for (const auto& [attribute, value] : changes)
        element += ' ' + attribute + "='" + value + "'";
    return element + '>' + content + "</symbol>";
}

inline std::string symbols(const std::string& content)
{
    return "<symbols>" + content + "</symbols>";
}

/// Throws whichever way the parser refuses the text.
inline PriceStreams parseInstruments(const std::string& text)
{
    InstrumentCatalogParserController controller;
    // The error is dereferenced unchecked. It would be null after a cancel, but this controller is
    // given no task that could be cancelled.
    if (!XMLInstrumentCatalogParser().parse(text, controller))
        throw OrtivelException(*controller.getError());
    return controller.getPriceStreams();
}

/// "m1 2015/12"
inline std::string describe(const SlicePtr& slice)
{
    return slice ? slice->timeframe + ' ' + std::to_string(slice->year) + '/' + std::to_string(slice->sliceNumber)
                 : "none";
}

/// One process's hold on the catalog in a folder.
struct Cache
{
    // Members are initialized in the order of their declaration, so the pool has to stay declared
    // before the catalog that receives it. The lock file lies beside the folder, not in it.
    explicit Cache(const std::string& folder, const ArchiveServerId& server = {"", "host/pricearchive/", 80})
        : pool(std::make_shared<SQLiteConnectionPool>(getCatalogPath(folder))), lock(folder + ".lock"),
          catalog(folder, kSliceClasses, pool, server)
    {}

    void open() { catalog.open(lock, nullptr); }

    void storeInstruments(const std::string& content, double expiry = 0.0)
    {
        catalog.getServerInstrumentCatalogModifier().storeInstrumentCatalog(parseInstruments(symbols(content)), expiry,
                                                                            nullptr);
    }

    /// The slices of EUR/USD, newest first.
    Texts slices(const std::string& priceStream, const std::string& timeframe, SlicePosition first = {0, 0},
                 SlicePosition last = {9999, 53})
    {
        Texts rows;
        const auto add = [&](const CatalogRow& row) {
            // A row that is not current is stale if it has a local CRC; without one it gets no
            // suffix.
            rows.push_back(describe(row.item.slice) + (row.isCurrent() ? " current" : row.localCrc ? " stale" : ""));
            return true;
        };
        catalog.getQuotesCatalog().enumerateSlices("EUR/USD", priceStream, timeframe, first, last, add, nullptr);
        return rows;
    }

    std::shared_ptr<SQLiteConnectionPool> pool;
    IPCGlobalLock lock;
    QuotesCatalogFacade catalog;
};

/// A new, open catalog.
class CatalogTest : public testing::Test
{
protected:
    CatalogTest() { cache.open(); }

    Texts sql(const std::string& statement) { return runSql(getCatalogPath(folder.path()), statement); }

    // The order matters: the folder must exist before the cache that opens files in it and must
    // outlive it, and the references below point into the cache.
    TempFolder folder;
    Cache cache{folder.path()};
    IQuotesCatalog& quotes = cache.catalog.getQuotesCatalog();
    IInstrumentCatalog& instruments = cache.catalog.getInstrumentCatalog();
    IServerQuotesCatalogModifier& serverQuotes = cache.catalog.getServerQuotesCatalogModifier();
    IServerInstrumentCatalogModifier& serverInstruments = cache.catalog.getServerInstrumentCatalogModifier();
};

} // namespace ortivel::test
