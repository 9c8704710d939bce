/*
 * Feeds small CSV texts to the slice parser and compares the rebuilt bars, the instrument name or
 * the refusal with results worked out by hand. Two helpers turn bars into plain arrays of doubles
 * and into printable dates, so that whole bars can be compared at once. Further tests call the
 * number reader, the file reader and the price rounding directly. The tests share only constants
 * and helpers, and the one that replaces the global locale puts it back.
 */
#include "Download/CsvSliceParser.h"

#include "support/Dates.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <locale>
#include <random>

namespace ortivel::test {
namespace {

using testing::ElementsAre;
using Values = std::array<double, sizeof(SliceBar) / sizeof(double)>;

/// Prices count in units of 1.
const std::string kHeader = "HDR;EURUSD;0;0;10;04.01.2016 00:00:00\n";
const std::string kLine = "1;100;5;-3;2;110;115;107;112";

// Gives nullopt for a refused text but an empty list for a valid text without bars, so callers can
// tell the two apart.
std::optional<std::vector<Values>> parse(const std::string& text, SliceTimeUnit unit = SliceTimeUnit::Minutes)
{
    // A copy without a terminator lets AddressSanitizer see a read past the end.
    const std::vector<char> exact(text.begin(), text.end());
    // Starts with one stale bar, so a parser that appended instead of replacing would fail the
    // comparisons.
    SliceBarQuotes::Bars bars(1);
    if (!parseCsvSliceText({exact.data(), exact.size()}, unit, bars))
        return std::nullopt;
    // Index 0 is the date, 1 to 4 the first four prices, 5 their volume, 6 to 10 the same for the
    // second set, and 11 to 16 the first tick. The index literals in the tests rely on this order.
    std::vector<Values> values;
    for (const SliceBar& bar : bars)
        values.push_back(std::bit_cast<Values>(bar));
    return values;
}

std::vector<std::string> dates(const std::string& text, SliceTimeUnit unit = SliceTimeUnit::Minutes)
{
    const std::vector<Values> bars = parse(text, unit).value();
    std::vector<std::string> shown;
    for (const Values& bar : bars)
        shown.push_back(show(bar[0]));
    return shown;
}

TEST(CsvSliceParser, RebuildsDatesAndPricesFromDifferences)
{
    // The first open is absolute and later ones are differences: 100, then 100 + 2 = 102, then 102
    // - 1 = 101. Other prices are offsets from the open of their own row, so 110 in the second row
    // gives 212. A row without a first tick takes it from the bar's open, high and low, and one
    // volume serves both price sets. Rows may end in CR LF, in CR or with the text.
    const std::string text = kHeader + "0;100;5;-3;2;110;115;107;112;1000\r\n"
                                       "1;2;5;-3;2;110;115;107;112;500.5;1;2;3;4;5;6\r"
                                       "1;-1;0;0;0;0;0;0;0";
    const double times[] = {at("2016-01-04 00:00"), at("2016-01-04 00:01"), at("2016-01-04 00:02")};
    EXPECT_THAT(
        parse(text).value(),
        ElementsAre(Values{times[0], 100, 105, 97, 102, 1000, 210, 215, 207, 212, 1000, 100, 105, 97, 210, 215, 207},
                    Values{times[1], 102, 107, 99, 104, 500.5, 212, 217, 209, 214, 500.5, 103, 104, 105, 106, 107, 108},
                    Values{times[2], 101, 101, 101, 101, 0, 101, 101, 101, 101, 0, 101, 101, 101, 101, 101, 101}));
    EXPECT_THAT(dates(text, SliceTimeUnit::Seconds),
                ElementsAre("2016-01-04 00:00", "2016-01-04 00:00:01", "2016-01-04 00:00:02"));
}

TEST(CsvSliceParser, OtherSpellingsGiveTheSameBar)
{
    // A row before the header, a header of five fields and a row of eight are skipped. Of several
    // headers, the last one before the first bar counts. In the second text each high and low pair
    // of the first tick has an empty member, so both values come from the bar, even beside x or
    // nan.
    const std::string texts[] = {
        kHeader + " +1 minute; 100;+5;-3.0;\t2;1.1e2;0000000000000000115;107.;.112E+3;0",
        kHeader + kLine + ";0;0;;x;110;nan;",
        kHeader + kLine + ";0;0;5;-3;110;115;107" + std::string(24, ';'),
        kHeader + "1;100;5;-3;2;" + std::string(300, ' ') + "110;115;107;112\n",
        kLine + "\n\nHDR;short;0;0;1\n" + kHeader + "comment\n1;2;3;4;5;6;7;8\n" + kLine,
        "HDR;EURUSD;0;0;500;01.01.2000 00:00:00\n" + kHeader + kLine + "\nHDR;late;0;0;bad;bad;0;0;0;0",
        "HDR;EURUSD;;; 1e1;04/01/2016;more\n" + kLine,
    };
    const auto expected = parse(kHeader + kLine);
    // Without this check, a parser that dropped every row would make all the texts agree on an
    // empty list.
    ASSERT_EQ(expected.value().size(), 1U);
    for (const std::string& text : texts)
        EXPECT_EQ(parse(text), expected) << text;

    // The time field is read leniently: x counts as 0 and 1.9 as 1.
    EXPECT_THAT(dates(kHeader + "x;1;0;0;0;0;0;0;0\n1.9;1;0;0;0;0;0;0;0\n"),
                ElementsAre("2016-01-04 00:00", "2016-01-04 00:01"));
}

TEST(CsvSliceParser, NamesTheInstrumentOfTheHeaderTaken)
{
    SliceBarQuotes::Bars bars;
    const auto instrument = [&](const std::string& text) { return parseCsvSliceText(text, {}, bars); };
    EXPECT_EQ(instrument("HDR;first;0;0;10;04.01.2016\n" + kHeader + kLine + "\nHDR;late;0;0;10;04.01.2016"), "EURUSD");
    EXPECT_EQ(instrument(kHeader), "EURUSD");
    // The first call left a bar behind, so an empty list shows that a header alone still clears
    // the output.
    EXPECT_TRUE(bars.empty());
    EXPECT_EQ(instrument(kLine), "");
    EXPECT_EQ(instrument(""), "");
}

TEST(CsvSliceParser, RefusesAnInvalidText)
{
    // Each entry completes a header from its fifth field on. The year 67552 is 65536 + 2016, so a
    // year cut to 16 bits would pass as 2016.
    const char* const headers[] = {
        "0,0001;04.01.2016 00:00:00",
        ";04.01.2016 00:00:00",
        "inf;04.01.2016 00:00:00",
        "10;",
        "10;yesterday",
        "10;04.13.2016 00:00:00",
        "10;30.02.2016 00:00:00",
        "10;04.01.2016 24:00:00",
        "10;04.01.67552 0:00:00",
        "10;04.01.99999999999999",
    };
    for (const char* header : headers)
        EXPECT_FALSE(parse(std::string("HDR;EURUSD;0;0;") + header)) << header;

    // Sums are checked as well as fields: 1e308 is finite but 1e308 + 1e308 is not, and twice
    // 2147483647 minutes leads past the year 9999.
    const std::string lines[] = {
        kLine + ";",
        kLine + ";0;0",
        kLine + ";0;0;0;0;0;0",
        kLine + ";0;x;0;0;0;0;0",
        kLine + ";0;0;0;0;;0;0",
        kLine + ";0;0;0;0;0;0;1e308\n1;1e308;0;0;0;0;0;0;0;0;0;0;0;0;0;1e308",
        "1;1e308;0;0;0;0;0;0;0\n1;1e308;0;0;0;0;0;0;0",
        "99999999999999999999;1;0;0;0;0;0;0;0",
        "2147483647;1;0;0;0;0;0;0;0\n2147483647;1;0;0;0;0;0;0;0",
        "-2147483648;1;0;0;0;0;0;0;0",
    };
    for (const std::string& line : lines)
        EXPECT_FALSE(parse(kHeader + line)) << line;
}

TEST(CsvSliceParser, EveryPriceAndTheVolumeMustBeAFiniteNumber)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero byte of the last entry; a plain literal would end after the 1
    // and be valid.
    for (const std::string& bad : {""s, " "s, "-"s, "+-1"s, "- 1"s, "1 "s, "1,5"s, "1e"s, "0x10"s, "nan"s, "-inf"s,
                                   "infinity"s, "1e999"s, "1\0"s}) {
        for (int field = 1; field <= 9; ++field) {
            std::string line = "0";
            for (int i = 1; i <= 9; ++i)
                line += ';' + (i == field ? bad : "1");
            EXPECT_FALSE(parse(kHeader + line)) << line;
        }
    }
}

TEST(CsvSliceParser, PlainIntegersAreReadLikeAnyNumber)
{
    std::mt19937_64 random;
    for (int i = 0; i < 2000; ++i) {
        // The random shift varies the length of the numbers, so short ones occur as well as those
        // above 2^53, which a double may have to round.
        const std::string number = (i % 2 ? "-" : "") + std::to_string(random() >> (random() % 64));
        const double volume = parse(kHeader + kLine + ';' + number).value().at(0)[5];
        // Comparing bits tells -0 from 0, which == would not.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(volume), std::bit_cast<std::uint64_t>(std::stod(number))) << number;
    }
}

TEST(CsvSliceParser, IgnoresTheHostsLocale)
{
    struct DecimalComma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the new facet and deletes it. The setting is process-wide, so it must be
    // restored before other tests run.
    const std::locale before = std::locale::global(std::locale(std::locale(), new DecimalComma));
    EXPECT_EQ(parseCsvDouble("1.5"), 1.5);
    EXPECT_FALSE(parseCsvDouble("1,5"));
    std::locale::global(before);
}

TEST(CsvSliceParser, BoundsTheMemoryThatATextCanClaim)
{
    SliceBarQuotes::Bars bars;
    EXPECT_TRUE(parseCsvSliceText(kHeader + std::string(100'000, '\n'), {}, bars));
    EXPECT_LT(bars.capacity(), 10'000U);

    std::string text = kHeader;
    // Runs once more than the limit, so the text holds exactly one bar too many.
    for (std::size_t i = 0; i <= kMaxBarsInSlice; ++i)
        text += "1;0;0;0;0;0;0;0;0\n";
    EXPECT_FALSE(parseCsvSliceText(text, {}, bars));
    EXPECT_LE(bars.capacity(), kMaxBarsInSlice);
}

TEST(CsvSliceParser, AFileThatCannotBeReadIsInvalid)
{
    const TempFolder folder;
    writeFile(folder / "bars.csv", kHeader + kLine);
    SliceBarQuotes::Bars bars;
    EXPECT_EQ(parseCsvSliceFile(folder / "bars.csv", {}, bars), "EURUSD");
    EXPECT_EQ(bars.size(), 1U);

    // The last one opens, claims to be empty, and fails every read at its start.
    for (const std::string& path : {folder / "missing", folder.path(), std::string("/proc/self/mem")})
        EXPECT_FALSE(parseCsvSliceFile(path, {}, bars)) << path;
}

TEST(RoundSliceQuotesPrices, RoundsPositivePricesHalfUpAndNothingElse)
{
    // In doubles 0.49999999999999994 + 0.5 gives 1, so floor(x + 0.5) would round that case up.
    // Scaling 1e308 by 1e5 would overflow. A negative digit count, or 16, leaves the value as it
    // is.
    const struct
    {
        double value;
        int digits;
        double rounded;
    } cases[] = {
        {1.234567, 5, 1.23457},
        {1.234564, 5, 1.23456},
        {2.5, 0, 3},
        {0.125, 2, 0.13},
        {0.49999999999999994, 0, 0},
        {0, 5, 0},
        {-1.234567, 5, -1.234567},
        {1.234567, -1, 1.234567},
        {4e-16, 15, 0},
        {4e-17, 16, 4e-17},
        {1e20, 2, 1e20},
        {1e308, 5, 1e308},
    };
    for (const auto& c : cases) {
        Values values;
        values.fill(c.value);
        SliceBarQuotes::Bars bars{std::bit_cast<SliceBar>(values)};
        roundSliceQuotesPrices(bars, c.digits);

        values.fill(c.rounded);
        // The date and both volumes held the same value as the prices and must come back
        // unrounded.
        for (const int dateOrVolume : {0, 5, 10})
            values[dateOrVolume] = c.value;
        EXPECT_EQ(std::bit_cast<Values>(bars[0]), values) << c.value << " at " << c.digits;
    }
}

} // namespace
} // namespace ortivel::test
