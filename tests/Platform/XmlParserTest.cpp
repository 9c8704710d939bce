/*
 * Feeds XML text to the parser and compares the calls it makes with an expected outline. The
 * handler writes starts and ends into one string, so order, nesting and the chosen attribute are
 * checked together. Failures arrive as exceptions, either the parser's own with line and position
 * or the one a handler throws.
 */
#include "Platform/Xml/XmlParser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ortivel::test {
namespace {

using namespace zqexpat;

/// Writes down the elements as "name=id(" and ")".
struct Outline final : IXmlParserHandler
{
    void onElementStart(std::string_view name, const char** attributes) override
    {
        if (name == "refused")
            throw std::domain_error("refused");
        text.append(name).append("=").append(getAttribute(attributes, "id")).append("(");
    }

    void onElementEnd(std::string_view) override { text += ')'; }

    std::string text;
};

std::string outline(std::string_view xml)
{
    Outline handler;
    XmlParser::Parse(xml, handler);
    return handler.text;
}

TEST(XmlParser, ReportsElementsAndTheirAttributes)
{
    // The attribute is found by its exact name: neither the value 'id' of x nor the upper-case ID
    // may match. Text and comments leave no trace.
    EXPECT_EQ(outline("<a x='id' ID='0' id='1'>text<b id='S&amp;P'/><!-- <d/> --><c/></a>"), "a=1(b=S&P()c=())");
    // The Latin-1 byte E9 reaches the handler as the UTF-8 bytes C3 A9.
    EXPECT_EQ(outline("<?xml version='1.0' encoding='ISO-8859-1'?><a id='\xE9'/>"), "a=\xC3\xA9()");
    EXPECT_EQ(outline("<a>" + std::string(3'000'000, ' ') + "<b/></a>"), "a=(b=())");
    EXPECT_EQ(getAttribute(nullptr, "id"), "");
}

TEST(XmlParser, TellsWhereTheTextIsMalformed)
{
    // Lines count from one and positions from zero. In the second case the end tag starts at 5 and
    // the error is at 7, where the wrong name begins.
    const struct
    {
        std::string_view xml;
        int line;
        int position;
    } cases[] = {{{}, 1, 0}, {"<a>\n  <b></a>", 2, 7}, {"<a><b/>", 1, 7}, {"<a/>\n\n<b/>", 3, 0}};
    for (const auto& c : cases) {
        try {
            outline(c.xml);
            ADD_FAILURE() << c.xml;
        } catch (const XmlParserException& e) {
            EXPECT_EQ(std::pair(e.getLine(), e.getLinePos()), std::pair(c.line, c.position)) << c.xml;
            EXPECT_STRNE(e.getDesc(), "");
        }
    }
}

TEST(XmlParser, AHandlersExceptionEndsTheWalk)
{
    Outline handler;
    EXPECT_THROW(XmlParser::Parse("<a><refused/><b/></a>", handler), std::domain_error);
    // No end is reported after the exception, not even for the element already open.
    EXPECT_EQ(handler.text, "a=(");
}

TEST(XmlParser, EntitiesNeitherReadFilesNorExplode)
{
    const TempFolder folder;
    writeFile(folder / "secret.xml", "<secret/>");
    EXPECT_EQ(outline("<!DOCTYPE a [<!ENTITY e SYSTEM '" + folder / "secret.xml" + "'>]><a>&e;</a>"), "a=()");

    // Each entity doubles the one before, so e40 would expand to 1000 times 2^40 characters. The
    // parser has to give up long before that.
    std::string bomb = "<!DOCTYPE a [<!ENTITY e0 '" + std::string(1000, 'x') + "'>";
    for (int i = 1; i <= 40; ++i) {
        const std::string previous = "&e" + std::to_string(i - 1) + ';';
        bomb += "<!ENTITY e" + std::to_string(i) + " '" + previous + previous + "'>";
    }
    EXPECT_THROW(outline(bomb + "]><a>&e40;</a>"), XmlParserException);
}

} // namespace
} // namespace ortivel::test
