/*
 * Gathers the texts of one symbol at a time and converts them when the symbol ends. onSymbol()
 * starts afresh, onTimeframe() appends, and onSymbolEnd() converts the whole and adds it to
 * priceStreams_, so the calls have to come in this order. A symbol is added only after all its
 * texts have been converted, so one bad value keeps all of it out. Errors are stored by reject(),
 * and each callback answers with goesOn().
 */
#include "QuotesCatalog/Parsers/InstrumentCatalogParserController.h"

#include "Common/Calendar/Period.h"
#include "Common/Errors/Messages.h"
#include "QuotesCatalog/Instruments/Timeframes.h"
#include "QuotesCatalog/Parsers/CatalogText.h"

#include <algorithm>

namespace ortivel {

namespace {

/// The name of the stored timeframe that the text spells, or null.
const char* normalizeTimeframe(const std::string& text)
{
    const std::optional<Period> period = parseValidPeriod(text.c_str());
    // Ticks and multiples such as "m5" are not accepted, and the null makes convertTimeframes()
    // refuse the symbol's whole list.
    if (!period || period->isTicks() || period->count != 1)
        return nullptr;
    const char* const longPeriod = getLongPeriodTimeframe(period->unit);
    // The long-period name takes precedence; a unit without one falls back to its base timeframe.
    return longPeriod ? longPeriod : getBaseTimeframe(period->unit);
}

/// Null when one of them is wrong, or "m1" or "H1" is missing. Of a repeated name the first counts.
TimeframesPtr convertTimeframes(const std::vector<TimeframeAttributes>& texts)
{
    std::vector<TimeframeEntry> entries;
    for (const TimeframeAttributes& text : texts) {
        const char* const name = normalizeTimeframe(text.name);
        const std::optional<double> start = parseCatalogDate(text.startDate);
        const std::optional<double> end = parseCatalogDate(text.endDate);
        // Comes before the test for repeats, so even a repeated timeframe must have valid dates.
        if (!name || !start || !end)
            return nullptr;
        // Compares the normalized names, so two spellings of one timeframe count as a repeat.
        if (std::ranges::none_of(entries, [name](const TimeframeEntry& entry) { return entry.timeframe == name; }))
            entries.push_back({name, *start, *end});
    }
    auto timeframes = std::make_shared<Timeframes>(std::move(entries));
    return timeframes->contains("m1") && timeframes->contains("H1") ? timeframes : nullptr;
}

// No value means that the text is wrong, which differs from false: an empty text is false, but "1"
// or "yes" is an error.
std::optional<bool> convertDefaultFlag(std::string_view text)
{
    if (equalsIgnoringCase(text, "true"))
        return true;
    if (text.empty() || equalsIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

std::optional<InstrumentProperties> convertProperties(const SymbolAttributes& symbol)
{
    const std::optional<int> precision = parseCatalogInteger(symbol.precision);
    const std::optional<double> pointSize = parseCatalogNumber(symbol.pointSize);
    const std::optional<int> type = parseCatalogInteger(symbol.instrumentType);
    const std::optional<int> baseUnitSize = parseCatalogInteger(symbol.baseUnitSize);
    const std::optional<int> multiplier = parseCatalogInteger(symbol.contractMultiplier);
    // Tests whether each number could be read, not its value, so 0 passes. The currency is taken
    // over unchecked.
    if (!precision || !pointSize || !type || !baseUnitSize || !multiplier)
        return std::nullopt;
    return InstrumentProperties{symbol.contractCurrency, *precision, *pointSize, *type, *baseUnitSize, *multiplier};
}

} // namespace

bool InstrumentCatalogParserController::onExpired(std::string_view text)
{
    // A catalog without an expiry gets 0 and no error. A malformed one is rejected and leaves
    // expiry_ as it was.
    if (const std::optional<double> expiry = parseOptionalCatalogDate(text))
        expiry_ = *expiry;
    else
        reject(formatInvalidDateFormat());
    return goesOn();
}

bool InstrumentCatalogParserController::onSymbol(SymbolAttributes symbol)
{
    symbol_ = std::move(symbol);
    // The list is shared by all symbols; without this, the timeframes of the previous one would be
    // added to the next.
    timeframes_.clear();
    return goesOn();
}

bool InstrumentCatalogParserController::onTimeframe(TimeframeAttributes timeframe)
{
    timeframes_.push_back(std::move(timeframe));
    return goesOn();
}

bool InstrumentCatalogParserController::onSymbolEnd()
{
    // A symbol that lists no timeframes gets both required ones with its own dates. Those dates
    // must then be present, because convertTimeframes() refuses an empty date.
    if (timeframes_.empty())
        timeframes_ = {{"m1", symbol_.startDate, symbol_.endDate}, {"H1", symbol_.startDate, symbol_.endDate}};
    if (!addSymbol())
        reject(formatInvalidInstrumentCatalog());
    return goesOn();
}

void InstrumentCatalogParserController::reject(const std::string& cause)
{
    error_ = createError(formatInstrumentCatalogParsingFailed(cause));
}

bool InstrumentCatalogParserController::addSymbol()
{
    const TimeframesPtr timeframes = convertTimeframes(timeframes_);
    const std::optional<bool> isDefault = convertDefaultFlag(symbol_.isDefault);
    const std::optional<InstrumentProperties> properties = convertProperties(symbol_);
    // Here an empty date passes, since the optional holds 0; only a malformed one fails. Symbols
    // that list their timeframes can thus leave their own dates out.
    const bool hasDates = parseOptionalCatalogDate(symbol_.startDate) && parseOptionalCatalogDate(symbol_.endDate);
    // add() stands last, so it runs only when everything else is valid. Its false, for an empty
    // name or a repeated stream, rejects the catalog like a bad value.
    return timeframes && isDefault.has_value() && properties && hasDates &&
           priceStreams_.add(symbol_.name, {symbol_.priceStream, *isDefault, *properties, timeframes});
}

} // namespace ortivel
