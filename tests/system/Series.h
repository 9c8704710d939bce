/*
 * Builds the candles a query should deliver from the bars a test generated, and compares them with
 * what the client really receives.
 */
#pragma once

#include "support/FakeLoader.h"
#include "system/SystemTest.h"

// What the tests of receiving share.

namespace ortivel::test {

using Answers = FakeLoader::Answers;

inline ArchiveBars before(ArchiveBars bars, double end)
{
    std::erase_if(bars, [&](const ArchiveBar& bar) { return bar.date >= end; });
    return bars;
}

// Keeps the front of the list, so candles must be ordered newest first. A count beyond the size
// keeps them all.
inline Candles newest(Candles candles, int count)
{
    candles.resize(std::min<std::size_t>(candles.size(), count));
    return candles;
}

/// What a query must deliver when all of `bars` is within reach.
inline Candles expectedFor(const Query& query, const Reference& reference, const ArchiveBars& bars)
{
    Candles all = reference.candles(bars, query.start, query.end);
    // A positive count wins over the start; with neither, the newest 300 candles are due.
    return query.count > 0 ? newest(all, query.count) : query.start > 0 ? all : newest(all, 300);
}

inline void expectSeries(const Client& client, const Query& query, const Candles& expected)
{
    const Report report = client.receive(query);
    EXPECT_TRUE(report.succeeded()) << report;
    EXPECT_EQ(firstDifference(report.candles, expected), "")
        << query.period << " from " << show(query.start) << " to " << show(query.end) << ", count " << query.count;
}

} // namespace ortivel::test
