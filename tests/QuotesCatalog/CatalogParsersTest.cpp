/*
 * Feeds small XML texts to the two catalog parsers, and single strings to the date and CRC
 * readers, then compares the results as short strings. The instrument cases go through
 * parseInstruments and the quotes cases through parseQuotes; both let a refusal out as an
 * exception, which failureOf turns into text. Nothing here touches a database.
 */
#include "QuotesCatalog/CatalogTest.h"

#include "QuotesCatalog/Parsers/CatalogBarItemParserCallback.h"
#include "QuotesCatalog/Parsers/CatalogText.h"

namespace ortivel::test {
namespace {

std::string timeframe(const std::string& name, const std::string& start = "01.02.2016 00:00:00")
{
    return "<timeframe name='" + name + "' start-date='" + start + "' end-date='01.02.2019 00:00:00'/>";
}

/// A catalog of one symbol with "m1", "H1" and these further timeframes.
std::string withTimeframes(const std::string& further)
{
    return symbols(
        symbol("X", "A", {}, "<timeframes>" + timeframe("m1") + timeframe("H1") + further + "</timeframes>"));
}

// The attribute takes the place of the usual one of that name in symbol, so the element stays
// valid but for this value. An empty value leaves the attribute present but empty.
std::string withAttribute(const std::string& name, const std::string& value)
{
    return symbols(symbol("X", "A", {{name, value}}));
}

/// "X/A*" for each stream; the star marks a default.
std::string streamsOf(const std::string& text)
{
    const PriceStreams parsed = parseInstruments(text);
    std::string streams;
    for (const InstrumentEntry& instrument : parsed.instruments()) {
        for (const PriceStreamEntry& stream : instrument.priceStreams)
            streams += instrument.name + '/' + stream.priceStream + (stream.isDefault ? "* " : " ");
    }
    return streams;
}

TEST(CatalogText, Dates)
{
    EXPECT_EQ(show(parseCatalogDate("31.12.2024 23:59:59").value()), "2024-12-31 23:59:59");
    // A single digit passes for the seconds, while the day in the rejected texts below needs both
    // digits.
    EXPECT_EQ(show(parseCatalogDate("29.02.2024 01:02:3").value()), "2024-02-29 01:02:03");
    for (const char* text : {"", "3", "1.12.2024 23:59:59", "31.12.24 23:59:59", "31.13.2024 23:59:59",
                             "31.12.2024 24:00:00", "31.12.2024 23:59:", "31.12.2024 23:59:59 ", "31.12.2024T23:59:59",
                             "31.12.2024 -1:00:00", "31.12.2024 23:59:99999999999", "31.12.2024"})
        EXPECT_EQ(parseCatalogDate(text), std::nullopt) << text;
}

TEST(CatalogText, Crcs)
{
    // The prefix picks the base, and reading stops at the first character that does not fit: "019"
    // is octal, stops at the 9 and gives 1. Text without a number gives 0 rather than an error. A
    // minus wraps, so -5 becomes 2^32 - 5, but a value beyond 32 bits is clamped to 0xFFFFFFFF.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"26", 26},
        {"0x1A", 26},
        {"0X1a", 26},
        {"017", 15},
        {"019", 1},
        {"0x", 0},
        {"abc", 0},
        {" ", 0},
        {" +12z", 12},
        {"-5", 0xFFFFFFFB},
        {"4294967294", 0xFFFFFFFE},
        {"4294967296", 0xFFFFFFFF},
        {"0x123456789ABCDEF012", 0xFFFFFFFF},
    };
    for (const auto& [text, crc] : cases)
        EXPECT_EQ(parseCatalogCrc(text), crc) << text;
}

TEST(InstrumentCatalogParser, FindsTheStreamsAndTheirDefault)
{
    const auto claiming = [](const char* stream, const char* flag) { return symbol("X", stream, {{"default", flag}}); };
    // Without a claim the first stream of an instrument is its default, even if it says False; of
    // two claims the later wins, and an empty flag claims nothing. Streams are grouped by
    // instrument, so Y/B comes before X/A. A symbol nested deeper inside the root is found, but a
    // different root gives an empty result without an error.
    const std::pair<std::string, const char*> cases[] = {
        {symbols(symbol("Y", "A") + claiming("A", "False") + symbol("Y", "B")), "Y/A* Y/B X/A* "},
        {symbols(claiming("A", "true") + claiming("B", "TRUE") + claiming("C", "")), "X/A X/B* X/C "},
        {symbols("text<group>" + symbol("X", "A") + "</group><Symbol/>"), "X/A* "},
        {"<catalog>" + symbol("X", "A") + "</catalog>", ""},
        {withAttribute("point-size", "+1e-4"), "X/A* "},
    };
    for (const auto& [text, streams] : cases)
        EXPECT_EQ(streamsOf(text), streams) << text;
}

TEST(InstrumentCatalogParser, FindsTheTimeframes)
{
    // Names are ordered by byte value, so capitals come first and M1 and m1 stay apart. The second
    // H1, of 2017, does not displace that of 2016. If the list is empty, or the timeframe stands
    // outside a list, m1 and H1 appear with the symbol's own start in 2015.
    const std::pair<std::string, const char*> cases[] = {
        {withTimeframes(timeframe("M1") + timeframe("H1", "01.02.2017 00:00:00") + timeframe("D1") + timeframe("W1")),
         "D1 2016 H1 2016 M1 2016 W1 2016 m1 2016 "},
        {symbols(symbol("X", "A", {}, "<timeframes/>")), "H1 2015 m1 2015 "},
        {symbols(symbol("X", "A", {}, timeframe("D1"))), "H1 2015 m1 2015 "},
    };
    for (const auto& [text, expected] : cases) {
        const TimeframesPtr timeframes = parseInstruments(text).instruments().at(0).priceStreams.at(0).timeframes;
        std::string found;
        for (int i = 0; i < timeframes->size(); ++i)
            found += timeframes->getTimeframe(i) + show(timeframes->getStartDate(i), " %Y ");
        EXPECT_EQ(found, expected) << text;
    }
}

TEST(InstrumentCatalogParser, OneFaultFailsTheWholeCatalog)
{
    const std::string invalid = formatInvalidInstrumentCatalog();
    // Columns count from 0: in the second line of the mismatched text, nine characters of the
    // symbol element and two of the closing tag put the wrong name at 11. An empty required
    // attribute is reported as missing, although an empty default flag is accepted above.
    // 2147483648 is one more than a 32-bit int holds.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Line: 1 pos: 0: no element found"},
        {"<symbols>\n<symbol/></x>", "Line: 2 pos: 11: mismatched tag"},
        {"<symbols expired='soon'/>", formatInvalidDateFormat()},
        {symbols("<symbol price-stream='A'/>"), formatMissingAttribute("symbol", "name")},
        {withAttribute("point-size", ""), formatMissingAttribute("symbol", "point-size")},
        {withTimeframes(timeframe("D1", "")), formatMissingAttribute("timeframe", "start-date")},
        {withAttribute("default", "yes"), invalid},
        {withAttribute("precision", "5 "), invalid},
        {withAttribute("precision", "+-5"), invalid},
        {withAttribute("base-unit-size", "2147483648"), invalid},
        {withAttribute("point-size", "1e"), invalid},
        {withAttribute("point-size", "nan"), invalid},
        {withAttribute("end-date", "2020-01-01"), invalid},
        {withTimeframes(timeframe("m5")), invalid},
        {withTimeframes(timeframe("t1")), invalid},
        {withTimeframes(timeframe("H1", "never")), invalid},
        {symbols(symbol("X", "A", {}, "<timeframes>" + timeframe("m1") + timeframe("m1") + "</timeframes>")), invalid},
        {symbols(symbol("X", "A") + symbol("X", "A") + symbol("Y", "A")), invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { parseInstruments(c.first); }),
                  general(formatInstrumentCatalogParsingFailed(c.second)))
            << c.first;
}

TEST(InstrumentCatalogParser, ACancelStopsItWithoutAnError)
{
    CancelSQLiteRetriesController task;
    // The cancel comes before parsing begins. A false result without an error is how a caller
    // tells a cancel from a refusal.
    task.cancel();
    InstrumentCatalogParserController controller(&task);
    EXPECT_FALSE(XMLInstrumentCatalogParser().parse(symbols(symbol("X", "A")), controller));
    EXPECT_EQ(controller.getError(), nullptr);
}

CatalogBarItemParserCallback parseQuotes(const std::string& text)
{
    CatalogBarItemParserCallback catalog(kSliceClasses, "EUR/USD", "Bid");
    EXPECT_TRUE(XmlQutesCatalogParser().parse(text, catalog));
    return catalog;
}

TEST(QuotesCatalogParser, FileNamesStandForSlices)
{
    // 2015 has a week 53 and 2016 has not. The large numbers would look valid if cut to fewer
    // bits, so the range has to be checked before narrowing: 4294969311 is 2^32 + 2015, 65548 is
    // 65536 + 12 and 6111 is 4096 + 2015.
    const std::pair<std::string, const char*> cases[] = {
        {"2015/12.7z", "m1 2015/12"},
        {"2015/53.zip", "m1 2015/53"},
        {"4095/01.7z", "m1 4095/1"},
        {"2015.7z", "H1 2015/1"},
        {"2015a.b/c", "H1 2015/1"},
        {"daily.7z", "D1 0/1"},
        {"weekly.7z", "W1 0/1"},
        {"monthly.tar.7z", "M1 0/1"},
        {"2016/53.7z", "none"},
        {"2015/0.7z", "none"},
        {"2015/s10/3.7z", "none"},
        {"2015/12", "none"},
        {"2015", "none"},
        {"/12.7z", "none"},
        {"-2015.7z", "none"},
        {"readme.txt", "none"},
        {"Daily.7z", "none"},
        {"old/daily.7z", "none"},
        {"4096.7z", "none"},
        {"6111/12.7z", "none"},
        {"4294969311.7z", "none"},
        {"2015/65548.7z", "none"},
    };
    for (const auto& [name, slice] : cases) {
        // A name that stands for no slice does not fail the catalog.
        const auto items = parseQuotes("<files><file name='" + name + "' crc='1'/></files>").getItems();
        EXPECT_EQ(describe(items.empty() ? nullptr : items[0].slice), slice) << name;
    }
}

TEST(QuotesCatalogParser, ReadsTheExpiryAndIgnoresOtherElements)
{
    EXPECT_EQ(parseQuotes("<files/>").getExpiry(), 0.0);
    // The note carries a name that would make a valid slice, which shows that the tag decides.
    // Items keep the order of the document.
    const auto catalog = parseQuotes("<files expired='31.12.2015 23:59:59'><note name='2014.7z'/>text"
                                     "<file name='2016.7z' crc='0x10'/><file name='2015.7z' crc='7'/></files>");
    EXPECT_EQ(show(catalog.getExpiry()), "2015-12-31 23:59:59");
    ASSERT_EQ(catalog.getItems().size(), 2);
    EXPECT_EQ(catalog.getItems()[0].serverCrc, 16);
    EXPECT_EQ(catalog.getItems()[1].slice->year, 2015);
}

TEST(QuotesCatalogParser, OneFaultFailsTheWholeCatalog)
{
    // The unclosed text is 37 characters long, so the reported position is its end. In the last
    // row the empty crc of the first file is reported, not the missing name of the second.
    const std::pair<const char*, std::string> cases[] = {
        {"<files><file name='2015.7z' crc='1'/>", "Line: 1 pos: 37: no element found"},
        {"<catalog><files/></catalog>", formatUnexpectedTag("catalog", "files")},
        {"<files expired='31.12.15 23:59:59'/>", formatInvalidExpirationDate("31.12.15 23:59:59")},
        {"<files><file/></files>", formatMissingAttribute("file", "name")},
        {"<files><file name='2015.7z' crc=''/><file/></files>", formatMissingAttribute("file", "crc")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { parseQuotes(c.first); }), general(formatQuotesCatalogParsingFailed(c.second)));
}

} // namespace
} // namespace ortivel::test
