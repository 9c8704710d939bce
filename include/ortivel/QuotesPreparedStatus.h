#pragma once

namespace ortivel {

/// How much of a request the cache holds.
enum QuotesPreparedStatus : int
{
    /// All that the archive has for it.
    QuotesPrepared = 0,
    /// Some slices must still be downloaded.
    QuotesPrepareRequired = 1,
    /// None of it. Also the answer of a query that failed.
    NoQuotes = 2,
    /// The archive has nothing for it.
    OutOfCatalogRange = 3,
};

} // namespace ortivel
