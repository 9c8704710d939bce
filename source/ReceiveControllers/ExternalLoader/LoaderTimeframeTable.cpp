#include "ReceiveControllers/ExternalLoader/LoaderTimeframeTable.h"

#include "Common/Counting/Ref.h"
#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "ReceiveControllers/ExternalLoader/QuotesLoaderTimeframes.h"

namespace ortivel {

namespace {

/// Whether no bar of the entry straddles a bound of the unit. A length that divides a week or 28 days is not enough:
/// D7 does not start with the week, nor W1 with the month.
bool tiles(const LoaderTimeframeTable::Entry& entry, CandlePeriod::Unit unit)
{
    const int span = std::min(getPeriodUnitSeconds(unit), kSecondsPerDay);
    return entry.period == Period{unit, 1} || (entry.lengthSeconds > 0 && span % entry.lengthSeconds == 0);
}

} // namespace

LoaderTimeframeTable LoaderTimeframeTable::buildLoaderTimeframeTable(IQuotesLoader& loader)
{
    const auto names = makeRef<QuotesLoaderTimeframes>();
    loader.getTimeframes(names.get());
    if (names->size() == 0)
        throw OrtivelException(formatNoLoaderTimeframes());

    LoaderTimeframeTable table;
    for (int index = 0; index < names->size(); ++index) {
        const Period period = requirePeriod(names->getAt(index), ErrorCode::General);
        table.entries_.push_back(
            {names->getAt(index), period, period.isTicks() ? 0 : period.count * getPeriodUnitSeconds(period.unit)});
    }
    std::ranges::sort(table.entries_, std::greater(), &Entry::lengthSeconds);
    return table;
}

bool LoaderTimeframeTable::supportsTicks() const
{
    return std::ranges::any_of(entries_, [](const Entry& entry) { return entry.timeframeName == "t1"; });
}

const LoaderTimeframeTable::Entry* LoaderTimeframeTable::findLoaderTimeframe(Period period) const
{
    auto found = std::ranges::find(entries_, period, &Entry::period);
    if (found == entries_.end())
        found = std::ranges::find_if(entries_, [&](const Entry& entry) { return tiles(entry, period.unit); });
    return found == entries_.end() ? nullptr : &*found;
}

} // namespace ortivel
