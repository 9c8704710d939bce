#pragma once

#include <string>
#include <string_view>

namespace ortivel {

/// The texts of one `symbol` element. Only `isDefault` may be empty.
struct SymbolAttributes
{
    std::string name;
    std::string priceStream;
    std::string isDefault;
    std::string startDate;
    std::string endDate;
    std::string contractCurrency;
    std::string precision;
    std::string pointSize;
    std::string instrumentType;
    std::string baseUnitSize;
    std::string contractMultiplier;
};

/// The texts of one `timeframe` element, none of them empty.
struct TimeframeAttributes
{
    std::string name;
    std::string startDate;
    std::string endDate;
};

/// Hears an instrument catalog in the document's order: the expiry, then each symbol with its timeframes. Every call
/// answers whether to go on.
class IInstrumentCatalogParserCallback
{
public:
    virtual bool onExpired(std::string_view text) = 0;
    virtual bool onSymbol(SymbolAttributes symbol) = 0;
    virtual bool onTimeframe(TimeframeAttributes timeframe) = 0;
    virtual bool onSymbolEnd() = 0;

protected:
    ~IInstrumentCatalogParserCallback() = default;
};

class IInstrumentCatalogParser
{
public:
    virtual ~IInstrumentCatalogParser() = default;

    /// False when the callback stopped it. Throws OrtivelException for malformed XML and for a missing attribute. Safe
    /// from any thread, and on any bytes.
    virtual bool parse(std::string_view text, IInstrumentCatalogParserCallback& callback) const = 0;
};

class XMLInstrumentCatalogParser final : public IInstrumentCatalogParser
{
public:
    bool parse(std::string_view text, IInstrumentCatalogParserCallback& callback) const override;
};

} // namespace ortivel
