#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zqexpat {

/// Hears of a document's elements in order. All texts are UTF-8 and valid only during the call.
class IXmlParserHandler
{
public:
    virtual ~IXmlParserHandler() = default;

    /// `attributes` holds names and values in turn and ends with null; see getAttribute().
    virtual void onElementStart(std::string_view name, const char** attributes) = 0;

    virtual void onElementEnd(std::string_view name) = 0;

protected:
    IXmlParserHandler() = default;
};

/// The text is not well-formed XML.
class XmlParserException : public std::runtime_error
{
public:
    XmlParserException(const std::string& description, int line, int linePos)
        : std::runtime_error(description), line_(line), linePos_(linePos)
    {}

    const char* getDesc() const { return what(); }

    /// Counted from 1.
    int getLine() const { return line_; }

    /// Counted from 0.
    int getLinePos() const { return linePos_; }

private:
    int line_;
    int linePos_;
};

class XmlParser
{
public:
    /// Walks the whole text on the calling thread, loading no external entity. Throws XmlParserException where the text
    /// is malformed. An exception from the handler ends the walk and is passed on as it is.
    static void Parse(std::string_view text, IXmlParserHandler& handler);
};

/// The value of the first attribute of exactly this name; empty when there is none, or the list is null.
std::string_view getAttribute(const char* const* attributes, std::string_view name);

} // namespace zqexpat
