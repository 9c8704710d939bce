/*
 * Parses arbitrary bytes as an instrument catalog and, unless the parser throws an
 * OrtivelException, checks the expiry and every price stream of every instrument in the result.
 */
#include "Fuzzer.h"

#include "Common/Errors/OrtivelException.h"
#include "QuotesCatalog/Parsers/InstrumentCatalogParserController.h"

#include <algorithm>
#include <cmath>

void ortivel::fuzz::tryInput(std::string_view bytes)
{
    InstrumentCatalogParserController catalog;
    try {
        const bool isWhole = XMLInstrumentCatalogParser().parse(bytes, catalog);
        // A false result does not end the run, so the checks below must also hold for a catalog
        // that an error cut short.
        require(isWhole == !catalog.getError(), "a parse stops exactly when there is an error");
    } catch (const OrtivelException&) {
        return;
    }

    require(std::isfinite(catalog.getExpiry()), "the expiry is a number");
    for (const InstrumentEntry& instrument : catalog.getPriceStreams().instruments()) {
        // An instrument without any streams counts 0 and fails here too.
        require(std::ranges::count_if(instrument.priceStreams, &PriceStreamEntry::isDefault) == 1,
                "an instrument has one default stream");
        for (const PriceStreamEntry& stream : instrument.priceStreams) {
            require(!instrument.name.empty() && !stream.priceStream.empty(), "names are not empty");
            require(stream.timeframes->contains("m1") && stream.timeframes->contains("H1"),
                    "a stream has both base timeframes");
        }
    }
}
