/*
 * Drives Expat over one XML text and passes its start and end tags to a handler. Parse() feeds the
 * text piece by piece to one Walk, which owns the Expat parser and is the user data of its static
 * callbacks. An exception from the handler is caught inside the callback, stops the parser and is
 * kept until XML_Parse() has returned, when feed() throws it again. A syntax error becomes an
 * XmlParserException with its position.
 */
#include "Platform/Xml/XmlParser.h"

#include <expat.h>

#include <exception>
#include <memory>

namespace zqexpat {
namespace {

/// Expat fetches nothing by itself: without a handler for external entities it skips them.
class Walk
{
public:
    explicit Walk(IXmlParserHandler& handler) : handler_(handler)
    {
        if (!parser_)
            throw std::bad_alloc();
        XML_SetUserData(parser_.get(), this);
        XML_SetElementHandler(parser_.get(), onStart, onEnd);
    }

    void feed(std::string_view text, bool isLast)
    {
        const XML_Status status = XML_Parse(parser_.get(), text.data(), static_cast<int>(text.size()), isLast);
        // Comes before the status check, because a stopped parser reports an error too, and that
        // would hide the handler's own exception behind an XmlParserException.
        if (thrown_)
            std::rethrow_exception(thrown_);
        if (status != XML_STATUS_OK) {
            throw XmlParserException(XML_ErrorString(XML_GetErrorCode(parser_.get())),
                                     static_cast<int>(XML_GetCurrentLineNumber(parser_.get())),
                                     static_cast<int>(XML_GetCurrentColumnNumber(parser_.get())));
        }
    }

private:
    static void onStart(void* walk, const char* name, const char** attributes)
    {
        static_cast<Walk*>(walk)->tell([&](IXmlParserHandler& handler) { handler.onElementStart(name, attributes); });
    }

    static void onEnd(void* walk, const char* name)
    {
        static_cast<Walk*>(walk)->tell([&](IXmlParserHandler& handler) { handler.onElementEnd(name); });
    }

    /// No exception may pass through Expat's frames, and Expat may still report an element after it was stopped.
    template <class Event>
    void tell(Event event) noexcept
    {
        if (thrown_)
            return;
        try {
            event(handler_);
        } catch (...) {
            thrown_ = std::current_exception();
            XML_StopParser(parser_.get(), XML_FALSE);
        }
    }

    IXmlParserHandler& handler_;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser_{XML_ParserCreate(nullptr),
                                                                               XML_ParserFree};
    std::exception_ptr thrown_;
};

} // namespace

void XmlParser::Parse(std::string_view text, IXmlParserHandler& handler)
{
    // Expat counts in int, and copies what it is given.
    constexpr std::size_t kLongestPiece = 1 << 20;

    Walk walk(handler);
    // A text of 2.5 MiB goes in as two pieces of 1 MiB and a last one of 0.5 MiB. A text of
    // exactly 1 MiB skips the loop, and so does an empty one, which Expat then rejects because it
    // has no root element.
    for (; text.size() > kLongestPiece; text.remove_prefix(kLongestPiece))
        walk.feed(text.substr(0, kLongestPiece), /*isLast=*/false);
    walk.feed(text, /*isLast=*/true);
}

std::string_view getAttribute(const char* const* attributes, std::string_view name)
{
    // Stops at the null that ends the list, and needs a value behind each name.
    for (; attributes && attributes[0] && attributes[1]; attributes += 2) {
        if (attributes[0] == name)
            return attributes[1];
    }
    return "";
}

} // namespace zqexpat
