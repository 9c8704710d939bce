/*
 * Builds candles straight from cached slices and counts them. The slices of the period are visited
 * in reverse, the read view passes the quotes of each to one builder, and the builder hands its
 * candles to a counter. The caller compares the count with the one it expects.
 */
#include "ReadView.h"

#include "BarBuilding/ReverseBarBuilder.h"
#include "Platform/Toolkit/LoggerHelper.h"
#include "QuotesCatalog/QuotesCatalogFacade.h"
#include "SliceQuotesLocalStorage/QuotesLocalStorage.h"
#include "Slices/SliceClassesProvider.h"
#include "support/Client.h"

namespace ortivel::benchmarks {
namespace {

struct CandleCounter final : ILocalBarQuotesReceiver
{
    bool onBar(const Bar& /*candle*/) override
    {
        ++count;
        return true;
    }

    int count = 0;
};

} // namespace

int buildFromReadView(const std::string& cacheFolder, History history, int minutesEach)
{
    // Reading asks the catalog nothing, so it stays unopened.
    const SliceClassesProvider classes;
    QuotesCatalogFacade catalog(cacheFolder, classes,
                                std::make_shared<SQLiteConnectionPool>(getCatalogPath(cacheFolder)), {});
    LoggerDecorator logger(*zqtool3::LoggerHelper(nullptr).getLogger());
    const SliceQuotesLocalStorage storage(cacheFolder, classes, catalog.getInstrumentCatalog(), logger);
    QuotesLocalStorage readView(storage, {});

    CandleCounter counter;
    // One builder serves all slices, so its state carries over from each slice to the next.
    ReverseBarBuilder builder(counter, {CandlePeriod::m, minutesEach}, WeekendCandleShow, 0.0, {});
    const SlicesIteratorPtr slices = classes.requireSliceClass("m1").createReverseIterator(
        test::kInstrument, test::kStream, history.firstBar(), History::lastBar());
    while (const SlicePtr slice = slices->next())
        readView.getQuotes(slice, builder, OpenPricePrevClose);
    // Flushing must come before the count is read, so that a candle delivered by the flush is
    // included.
    builder.flush();
    return counter.count;
}

} // namespace ortivel::benchmarks
