#pragma once

#include <string_view>

namespace ortivel {

/// Hears a quotes catalog in the document's order.
class IQuotesCatalogParserCallback
{
public:
    /// The text may be empty. False says that it is no date, which fails the parse.
    virtual bool onExpired(std::string_view text) = 0;

    /// Neither text is empty. False stops the parse.
    virtual bool onFile(std::string_view name, std::string_view crc) = 0;

protected:
    ~IQuotesCatalogParserCallback() = default;
};

class IQuotesCatalogParser
{
public:
    virtual ~IQuotesCatalogParser() = default;

    /// False when the callback stopped it. Throws OrtivelException for a text that is no quotes catalog. Safe from any
    /// thread, and on any bytes.
    virtual bool parse(std::string_view text, IQuotesCatalogParserCallback& callback) const = 0;
};

class XmlQutesCatalogParser final : public IQuotesCatalogParser
{
public:
    bool parse(std::string_view text, IQuotesCatalogParserCallback& callback) const override;
};

} // namespace ortivel
