/*
 * Parses arbitrary bytes as the quotes catalog of one fixed instrument and price stream, then
 * checks that each slice listed has a reversible key, an archive path and a date range.
 */
#include "Fuzzer.h"

#include "Common/Errors/OrtivelException.h"
#include "QuotesCatalog/Parsers/CatalogBarItemParserCallback.h"
#include "QuotesCatalog/SliceKey.h"
#include "Slices/SliceClassesProvider.h"

#include <cmath>

void ortivel::fuzz::tryInput(std::string_view bytes)
{
    static const SliceClassesProvider sliceClasses;
    CatalogBarItemParserCallback catalog(sliceClasses, "EUR/USD", "Bid");
    try {
        XmlQutesCatalogParser().parse(bytes, catalog);
    } catch (const OrtivelException&) {
        return;
    }

    require(std::isfinite(catalog.getExpiry()), "the expiry is a number");
    for (const ServerCatalogItem& item : catalog.getItems()) {
        const Slice& slice = *item.slice;
        // Unpacking can give back every position only if slices at different positions never share
        // a key.
        require(unpackSliceKey(packSliceKey(slice)) == slice.position(), "a slice has a key of its own");
        require(slice.sliceClass.getRemotePath(slice).ends_with(".7z"), "a slice has an archive");
        const std::optional<SliceDates> dates = slice.sliceClass.getSliceDates(slice);
        // Equal dates pass; missing ones fail before they are dereferenced.
        require(dates && dates->from <= dates->to, "a slice has dates, in order");
    }
}
