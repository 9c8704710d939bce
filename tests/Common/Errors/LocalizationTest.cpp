/*
 * Checks when a translation from the registered strings loader replaces the English text, and how
 * arguments are put into the messages. The fixture is itself that loader, and loadString calls
 * load_ without looking whether it is set, so a test has to set it, directly or through
 * translateAllAs, before it formats anything. The Messages tests use no fixture and see the
 * English texts.
 */
#include "Common/Errors/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace ortivel {
namespace {

class Localization : public testing::Test, IStringsLoader
{
protected:
    Localization() { setStringsLoader(this); }
    // Without this, later tests would call into a destroyed fixture.
    ~Localization() override { setStringsLoader(nullptr); }

    void translateAllAs(const char* format, bool answer = true)
    {
        // The text is set even when the answer is false, so a caller that ignored the answer would
        // show it.
        load_ = [=](int, IString& text) {
            text.set(format);
            return answer;
        };
    }

    std::function<bool(int, IString&)> load_;

private:
    bool loadString(int localizationId, IString* text) override { return load_(localizationId, *text); }
};

// The path contains placeholders of its own, which must come out as plain text.
constexpr const char* kEnglish = "Cannot open file 'a%n%2$d' (error code=-2).";

TEST_F(Localization, UsesATranslationOnlyWhenItFitsTheArguments)
{
    // Argument 1 is text and argument 2 a number. A translation may reorder or repeat them, but
    // unnumbered placeholders, numbers other than 1 and 2, a wrong type, %n, a huge width or an
    // unfinished placeholder bring back the English text.
    const struct
    {
        const char* format;
        const char* text;
    } cases[] = {
        {"%2$d: %1$s, %2$d", "-2: a%n%2$d, -2"},
        {"100%% kaputt", "100% kaputt"},
        {"", kEnglish},
        {nullptr, kEnglish},
        {"%n", kEnglish},
        {"%1$n", kEnglish},
        {"%s and %d", kEnglish},
        {"%0$s", kEnglish},
        {"%3$s", kEnglish},
        {"%11$s", kEnglish},
        {"%1$d", kEnglish},
        {"%2$s", kEnglish},
        {"%2$999999d", kEnglish},
        {"ends in %", kEnglish},
        {"ends in %1$", kEnglish},
    };
    for (const auto& c : cases) {
        translateAllAs(c.format);
        EXPECT_EQ(formatCannotOpenFile("a%n%2$d", -2), c.text) << (c.format ? c.format : "null");
    }
}

TEST_F(Localization, ALoaderThatDeclinesOrThrowsLeavesTheEnglishText)
{
    translateAllAs("declined", false);
    EXPECT_EQ(formatNotEnoughDiskSpace(), "Not enough disk space");
    load_ = [](int, IString&) -> bool { throw std::runtime_error("broken"); };
    EXPECT_EQ(formatNotEnoughDiskSpace(), "Not enough disk space");
}

TEST_F(Localization, AMessageWithoutArgumentsIsNotFormatted)
{
    translateAllAs("%s at 100%%");
    EXPECT_EQ(formatNotEnoughDiskSpace(), "%s at 100%%");
}

TEST_F(Localization, TranslationsAreAskedForByTheirOwnIds)
{
    load_ = [](int id, IString& text) {
        text.set(std::to_string(id).c_str());
        return true;
    };
    // The distance between the ids is not constant: 11000 to 11010 is 10, but 11094 to 11111 is
    // 17.
    const std::pair<int, int> ids[] = {{11000, 11010}, {11020, 11030}, {11021, 11032}, {11052, 11063}, {11053, 11065},
                                       {11054, 11067}, {11056, 11069}, {11057, 11071}, {11059, 11073}, {11060, 11075},
                                       {11063, 11078}, {11064, 11080}, {11069, 11085}, {11070, 11087}, {11094, 11111}};
    for (const auto& [message, translation] : ids)
        EXPECT_EQ(formatMessage(message, "English"), std::to_string(translation));
}

TEST(Messages, ALongResultIsCut)
{
    // The prefix has 21 characters, and 21 + 4074 makes a limit of 4095.
    EXPECT_EQ(formatInvalidTimeframe(std::string(5000, 'x')), "Invalid timeframe tf=" + std::string(4074, 'x'));
}

TEST(Messages, FixedArgumentsLandInTheirPlaces)
{
    EXPECT_EQ(formatTypeCastingFailed(), "Internal logic error. Type casting failed SliceQuotes->SliceBarQuotes");
    EXPECT_EQ(formatInsufficientVersion(7, 8),
              "History file contains insufficient version '7.8'. Only 2.1' is supported");
    EXPECT_TRUE(formatQuotesLoaderTimeout().starts_with("QuotesLoader has not replied for 300000 msec."));
    EXPECT_EQ(formatInsufficientCatalogVersion("db", 7, 8),
              "Quotes Catalog provides insufficient version 7.8 (expected 1.1). Please close all trading applications "
              "and manually delete file 'db'.");
}

} // namespace
} // namespace ortivel
