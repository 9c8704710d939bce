#pragma once

#include "BarBuilding/BarQuery.h"
#include "Common/Calendar/Period.h"
#include "QuotesCatalog/IInstrumentCatalog.h"

namespace ortivel {

// Days, weeks and months are built from hour bars as far back as those go, and taken from a whole-history slice before.

/// Whether the query's range overlaps what the whole-history slice of the period's unit holds. The query's price stream
/// is resolved. `switchDate`, unless null, receives the date from which hour bars take over, or 0.
bool hasLongPeriodQuotes(const BarQuery& query, Period period, IInstrumentCatalog& catalog, TradingOffsets offsets,
                         double* switchDate, IOperationTimeoutController* busy);

} // namespace ortivel
