#pragma once

#include "Common/Timeouts/OperationTimeoutController.h"
#include "QuotesCatalog/ServerCatalogItem.h"

#include <functional>
#include <optional>
#include <string>

namespace ortivel {

/// What the catalog knows of one slice.
struct CatalogRow
{
    ServerCatalogItem item;

    /// The CRC of the version that was stored in the cache, if any was.
    std::optional<std::uint32_t> localCrc;

    /// Whether the cache's copy is the version that the server publishes.
    bool isCurrent() const { return localCrc == item.serverCrc; }
};

/// Answers false to end the enumeration. It runs during a read of the database, so it must not write to it.
using QuotesCatalogEnumerateCallback = std::function<bool(const CatalogRow&)>;

/// The read side of the catalog of slices. Safe from any thread; failures are OrtivelExceptions.
///
/// A `period` is any period name and stands for its base timeframe; a `timeframe` is the name of a slice class.
class IQuotesCatalog
{
public:
    virtual ~IQuotesCatalog() = default;

    /// The newest slice of which the cache has some version, or null.
    virtual SlicePtr getLastLoadedSlice(const std::string& instrument, const std::string& priceStream,
                                        const std::string& period, IOperationTimeoutController* busy) = 0;

    /// The start of getFirstSlice(); 0 for ticks.
    virtual double getOldestQuoteDate(const std::string& instrument, const std::string& priceStream,
                                      const std::string& period, IOperationTimeoutController* busy) = 0;

    /// The oldest slice that any price stream of the instrument has, as a slice of this one. Throws when there is none.
    virtual SlicePtr getFirstSlice(const std::string& instrument, const std::string& priceStream,
                                   const std::string& period, IOperationTimeoutController* busy) = 0;

    /// The newest slice that the server publishes, or null.
    virtual SlicePtr getLastSlice(const std::string& instrument, const std::string& priceStream,
                                  const std::string& timeframe, IOperationTimeoutController* busy) = 0;

    /// Reports the rows from `last` back to `first`, both included.
    virtual void enumerateSlices(const std::string& instrument, const std::string& priceStream,
                                 const std::string& timeframe, SlicePosition first, SlicePosition last,
                                 const QuotesCatalogEnumerateCallback& onSlice, IOperationTimeoutController* busy) = 0;
};

/// The rows from `last` back to `first`, at most `limit` of them.
inline std::vector<CatalogRow> readCatalogRows(IQuotesCatalog& catalog, const std::string& instrument,
                                               const std::string& priceStream, const std::string& timeframe,
                                               SlicePosition first, SlicePosition last,
                                               IOperationTimeoutController* busy, std::size_t limit = SIZE_MAX)
{
    std::vector<CatalogRow> rows;
    const auto collect = [&](const CatalogRow& row) {
        rows.push_back(row);
        return rows.size() < limit;
    };
    catalog.enumerateSlices(instrument, priceStream, timeframe, first, last, collect, busy);
    return rows;
}

} // namespace ortivel
