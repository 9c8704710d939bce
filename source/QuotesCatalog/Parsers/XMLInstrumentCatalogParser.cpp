/*
 * Turns the XML of an instrument catalog into callback calls by matching elements against a fixed
 * path of four names. The depth counter decides both which start tag is awaited next and which end
 * tag closes a level. Attribute texts are copied into structs and handed on unconverted, so
 * checking numbers and dates is left to the callback. A false answer from the callback stops the
 * reading.
 */
#include "QuotesCatalog/Parsers/XMLInstrumentCatalogParser.h"

#include "Common/Errors/Messages.h"
#include "QuotesCatalog/Parsers/CatalogXmlHandler.h"

#include <array>

namespace ortivel {

namespace {

/// Follows the one path of elements that mean something. Any other element is passed over as if its children stood in
/// its place.
class SAXInstrumentCatalogParser final : public CatalogXmlHandler
{
public:
    explicit SAXInstrumentCatalogParser(IInstrumentCatalogParserCallback& callback) : callback_(callback) {}

private:
    static constexpr std::string_view kSymbols = "symbols";
    static constexpr std::string_view kSymbol = "symbol";
    static constexpr std::string_view kTimeframes = "timeframes";
    static constexpr std::string_view kTimeframe = "timeframe";
    static constexpr std::array kPath{kSymbols, kSymbol, kTimeframes, kTimeframe};

    void onStart(std::string_view name, const char* const* attributes) override
    {
        // At depth 1 only symbol is awaited, so a timeframe directly under symbols is ignored. At
        // depth 4 nothing more can match, and testing the size first keeps kPath[depth_] in range.
        if (depth_ == kPath.size() || name != kPath[depth_])
            return;
        ++depth_;
        if (name == kSymbols)
            stopUnless(callback_.onExpired(zqexpat::getAttribute(attributes, "expired")));
        else if (name == kSymbol)
            readSymbol(attributes);
        else if (name == kTimeframe)
            readTimeframe(attributes);
    }

    void onEnd(std::string_view name) override
    {
        // The innermost open element is kPath[depth_ - 1]: at depth 2 only the end of a symbol
        // closes a level. The test for 0 must come first, because the unsigned index would wrap
        // around.
        if (depth_ == 0 || name != kPath[depth_ - 1])
            return;
        --depth_;
        if (name == kSymbol)
            stopUnless(callback_.onSymbolEnd());
    }

    void readSymbol(const char* const* attributes)
    {
        const auto require = [&](const char* name) { return std::string(requireAttribute(kSymbol, attributes, name)); };
        SymbolAttributes symbol{
            .name = require("name"),
            .priceStream = require("price-stream"),
            .isDefault = std::string(zqexpat::getAttribute(attributes, "default")),
            .startDate = require("start-date"),
            .endDate = require("end-date"),
            .contractCurrency = require("contract-currency"),
            .precision = require("precision"),
            .pointSize = require("point-size"),
            .instrumentType = require("instrument-type"),
            .baseUnitSize = require("base-unit-size"),
            .contractMultiplier = require("contract-multiplier"),
        };
        // The initializer above reads all its fields even when an early one is missing. Without
        // this test the callback would be given a symbol with gaps.
        if (!isStopped())
            stopUnless(callback_.onSymbol(std::move(symbol)));
    }

    void readTimeframe(const char* const* attributes)
    {
        const auto require = [&](const char* name) {
            return std::string(requireAttribute(kTimeframe, attributes, name));
        };
        TimeframeAttributes timeframe{require("name"), require("start-date"), require("end-date")};
        if (!isStopped())
            stopUnless(callback_.onTimeframe(std::move(timeframe)));
    }

    IInstrumentCatalogParserCallback& callback_;

    /// How many elements of the path are open.
    std::size_t depth_ = 0;
};

} // namespace

bool XMLInstrumentCatalogParser::parse(std::string_view text, IInstrumentCatalogParserCallback& callback) const
{
    // The handler is a temporary, so the depth starts at 0 for each text and concurrent calls
    // share no parsing state.
    return SAXInstrumentCatalogParser(callback).read(text, formatInstrumentCatalogParsingFailed);
}

} // namespace ortivel
