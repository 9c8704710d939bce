/*
 * Turns a copy of a 1.0 catalog into a 1.1 one: the instrument table goes first, then the options
 * make the instruments due for download and record the new version.
 */
#include "QuotesCatalog/Database/SQLiteQuotesCatalogUpdater10.h"

#include "Common/Database/Transaction.h"
#include "Platform/Os/CalendarTime.h"
#include "QuotesCatalog/CatalogFreshness.h"
#include "QuotesCatalog/Database/CatalogOptionsTable.h"

namespace ortivel {

void SQLiteQuotesCatalogUpdater10::apply(IOperationTimeoutController* busy)
{
    const auto pool = std::make_shared<SQLiteConnectionPool>(copyPath_);
    {
        // The inner scope ends the transaction, and its hold on the connection, before the options
        // below ask the same pool for one.
        Transaction transaction(pool->acquire(busy));
        Statement(transaction, "DROP TABLE IF EXISTS instrument_catalog").run();
        transaction.commit();
    }

    // Half of today's date lies decades back, which makes the instrument catalog both old and expired.
    const double now = getSystemTime();
    CatalogOptionsTable options(*pool);
    options.setDouble(kInstrumentsUpdateTimeOption, (now - kGraceAfterUpdate) / 2, busy);
    options.setDouble(kInstrumentsExpiryOption, toServerTime(now) / 2, busy);
    options.setInt(kMajorVersionOption, toVersion().major, busy);
    options.setInt(kMinorVersionOption, toVersion().minor, busy);
}

} // namespace ortivel
