#pragma once

#include "Common/Counting/Ref.h"
#include "Common/Database/SQLiteConnectionPool.h"
#include "QuotesCatalog/Database/CatalogKey.h"
#include "QuotesCatalog/Instruments/PriceStreams.h"

#include <ortivel/IInstruments.h>

#include <optional>

namespace ortivel {

/// `instrument_catalog` and `instrument_timeframes_catalog`. See IInstrumentCatalog. Each answer comes from one version
/// of the catalog, also while another process rewrites it.
class InstrumentCatalogTable
{
public:
    explicit InstrumentCatalogTable(SQLiteConnectionPool& pool) : pool_(pool) {}

    /// Replaces the whole catalog in one transaction, unless the new one is empty.
    void rewrite(const PriceStreams& priceStreams, IOperationTimeoutController* busy);

    Ref<IInstruments> getInstruments(const std::string& priceStream, const ITimeframesModifier* modifier,
                                     IOperationTimeoutController* busy) const;
    std::vector<std::string> getPriceStreams(const std::string& instrument, IOperationTimeoutController* busy) const;
    std::string getDefaultPriceStream(const std::string& instrument, IOperationTimeoutController* busy) const;

    /// Whether the catalog has the pair.
    bool countInstrument(const std::string& instrument, const std::string& priceStream,
                         IOperationTimeoutController* busy) const;

    TimeframesPtr getTimeframes(const std::string& instrument, const std::string& priceStream,
                                IOperationTimeoutController* busy) const;
    std::optional<double> getStartDate(const CatalogKey& catalog, IOperationTimeoutController* busy) const;
    std::optional<double> getEndDate(const CatalogKey& catalog, IOperationTimeoutController* busy) const;
    int getPrecision(const std::string& instrument, const std::string& priceStream,
                     IOperationTimeoutController* busy) const;

private:
    SQLiteConnectionPool& pool_;
};

} // namespace ortivel
