/*
 * Runs the XML parser over a catalog and passes its events on to onStart() and onEnd() until the
 * handler stops. A call to fail() only records the cause and stops the events; read() throws after
 * the parser has finished. The stop and the cause are not reset, so one object reads one document.
 */
#include "QuotesCatalog/Parsers/CatalogXmlHandler.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

namespace ortivel {

bool CatalogXmlHandler::read(std::string_view text, FailureFormat formatFailure)
{
    try {
        zqexpat::XmlParser::Parse(text, *this);
    } catch (const zqexpat::XmlParserException& malformed) {
        // A syntax error replaces a cause that the handler recorded before it.
        failure_ = "Line: " + std::to_string(malformed.getLine()) + " pos: " + std::to_string(malformed.getLinePos()) +
                   ": " + malformed.getDesc();
    }
    // Tested before the stop flag, because fail() sets both and the caller must then get the
    // exception, not false.
    if (failure_)
        throw OrtivelException(formatFailure(*failure_));
    return !isStopped_;
}

void CatalogXmlHandler::fail(std::string cause)
{
    failure_ = std::move(cause);
    isStopped_ = true;
}

std::string_view CatalogXmlHandler::requireAttribute(std::string_view tag, const char* const* attributes,
                                                     std::string_view name)
{
    const std::string_view value = zqexpat::getAttribute(attributes, name);
    // The handler's own code runs on after a failure, so the first missing attribute is kept as
    // the cause.
    if (value.empty() && !failure_)
        fail(formatMissingAttribute(tag, name));
    return value;
}

void CatalogXmlHandler::onElementStart(std::string_view name, const char** attributes)
{
    if (!isStopped_)
        onStart(name, attributes);
}

void CatalogXmlHandler::onElementEnd(std::string_view name)
{
    if (!isStopped_)
        onEnd(name);
}

} // namespace ortivel
