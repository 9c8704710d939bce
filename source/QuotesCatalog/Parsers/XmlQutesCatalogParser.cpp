/*
 * Reads a quotes catalog, a files root with file entries, and hands the expiry and then each name
 * and CRC to a callback. One flag tells whether the root is open, and so whether a start tag is
 * judged as the root or as an entry.
 */
#include "QuotesCatalog/Parsers/XmlQutesCatalogParser.h"

#include "Common/Errors/Messages.h"
#include "QuotesCatalog/Parsers/CatalogXmlHandler.h"

namespace ortivel {

namespace {

class SAXQuotesCatalogParser final : public CatalogXmlHandler
{
public:
    explicit SAXQuotesCatalogParser(IQuotesCatalogParserCallback& callback) : callback_(callback) {}

private:
    static constexpr std::string_view kFiles = "files";
    static constexpr std::string_view kFile = "file";

    void onStart(std::string_view name, const char* const* attributes) override
    {
        if (!isInsideFiles_)
            readRoot(name, attributes);
        else if (name == kFile)
            readFile(attributes);
    }

    void onEnd(std::string_view name) override
    {
        if (name == kFiles)
            isInsideFiles_ = false;
    }

    void readRoot(std::string_view name, const char* const* attributes)
    {
        const std::string_view expired = zqexpat::getAttribute(attributes, "expired");
        // The name is judged before the callback hears anything, so a foreign document is reported
        // as an unexpected tag and not as a bad date. A refused expiry is an error here, while a
        // refused file in readFile() is a quiet stop.
        if (name != kFiles)
            fail(formatUnexpectedTag(name, kFiles));
        else if (!callback_.onExpired(expired))
            fail(formatInvalidExpirationDate(expired));
        else
            isInsideFiles_ = true;
    }

    void readFile(const char* const* attributes)
    {
        const std::string_view name = requireAttribute(kFile, attributes, "name");
        const std::string_view crc = requireAttribute(kFile, attributes, "crc");
        // The callback gets views of the parser's attributes, so it must copy what it wants to
        // keep.
        if (!isStopped())
            stopUnless(callback_.onFile(name, crc));
    }

    IQuotesCatalogParserCallback& callback_;
    bool isInsideFiles_ = false;
};

} // namespace

bool XmlQutesCatalogParser::parse(std::string_view text, IQuotesCatalogParserCallback& callback) const
{
    return SAXQuotesCatalogParser(callback).read(text, formatQuotesCatalogParsingFailed);
}

} // namespace ortivel
