/*
 * Checks which timeframe a loader is asked for when a period is needed. Each case builds a table
 * from the names a fake loader serves, looks one period up and compares the entry's name, with ""
 * standing for no entry.
 */
#include "ReceiveControllers/ExternalLoader/LoaderTimeframeTable.h"

#include "Common/Errors/OrtivelException.h"
#include "support/FakeLoader.h"

#include <gmock/gmock.h>

namespace ortivel::test {
namespace {

using Names = std::vector<std::string>;

LoaderTimeframeTable tableOf(const Names& names)
{
    // Building the table needs only the names, so the loader never has to answer a request.
    FakeLoader loader(names, {}, FakeLoader::Answers::Never);
    return LoaderTimeframeTable::buildLoaderTimeframeTable(loader);
}

TEST(LoaderTimeframeTable, ChoosesThePeriodItselfOrTheLongestTimeframeThatTilesItsUnit)
{
    // A served period is matched by name first, so W1 and D7 are kept apart despite equal length.
    // Otherwise the choice must tile one unit, not the whole period: H4 from m5, m30 and H2 gives
    // m30, because H2 does not fit into one hour. M1 cannot be built from weeks.
    const Names usual{"m1", "m5", "H1", "D1"};
    const struct
    {
        Names served;
        const char* period;
        std::string chosen;
    } cases[] = {
        {usual, "m5", "m5"},
        {usual, "m15", "m1"},
        {usual, "H4", "H1"},
        {usual, "D3", "D1"},
        {usual, "W1", "D1"},
        {{"m5", "m30", "H2"}, "H4", "m30"},
        {{"m1", "H8", "D3"}, "D6", "H8"},
        {{"m5", "H1"}, "m15", ""},
        {{"t1"}, "H1", ""},
        {{"D7", "W1"}, "W1", "W1"},
        {{"W1", "D7"}, "D7", "D7"},
        {{"D28", "W4", "M1"}, "M1", "M1"},
        {{"D7", "W1", "D1"}, "W2", "W1"},
        {{"D7", "H4"}, "W1", "H4"},
        {{"W4", "D28", "M1", "D1"}, "M3", "M1"},
        {{"W4", "W2", "W1", "D14", "D7", "D2", "H12"}, "M1", "H12"},
        {{"W1", "D7"}, "M1", ""},
    };
    for (const auto& c : cases) {
        const LoaderTimeframeTable table = tableOf(c.served);
        const auto* const entry = table.findLoaderTimeframe(requirePeriod(c.period));
        EXPECT_EQ(entry ? entry->timeframeName : "", c.chosen)
            << c.period << " from " << testing::PrintToString(c.served);
    }
}

TEST(LoaderTimeframeTable, RefusesAnEmptyListAndNamesThatAreNoPeriods)
{
    // One bad name refuses the whole list, and case matters: t1 is a period, T1 is not.
    const std::pair<Names, const char*> cases[] = {
        {{}, "Invalid parameter: QuotesLoaderTimeframes collection is NULL or empty."},
        {{""}, "Invalid parameter: QuotesLoaderTimeframes collection is NULL or empty."},
        {{"m1", "m7"}, "Invalid timeframe tf=m7"},
        {{"T1"}, "Invalid timeframe tf=T1"},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { tableOf(c.first); }, testing::ThrowsMessage<OrtivelException>(testing::StrEq(c.second)));
}

} // namespace
} // namespace ortivel::test
