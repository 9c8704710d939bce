#include "Fuzzer.h"

#include "Common/Errors/OrtivelException.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/SliceFileLocationStrategy.h"
#include "SliceQuotesLocalStorage/SliceQuotesFile.h"
#include "Slices/SliceClasses/DatedSliceClass.h"
#include "support/TempFolder.h"

namespace ortivel::fuzz {
namespace {

const test::TempFolder folder;

/// A kind of history file: the slices that share it, and where it lies.
struct Layout
{
    const ISliceFileLocationStrategy& strategy;
    SliceList slices;

    SliceQuotesFile open(const SlicePtr& slice, FileAccess access) const
    {
        return {folder.path(), strategy, slice, access};
    }
};

std::string bytesOf(std::span<const SliceBar> bars)
{
    return {reinterpret_cast<const char*>(bars.data()), bars.size_bytes()};
}

std::vector<std::string> readAll(const Layout& layout)
{
    std::vector<std::string> contents;
    for (const SlicePtr& slice : layout.slices)
        contents.push_back(bytesOf(layout.open(slice, FileAccess::Read).readQuotes()->bars));
    return contents;
}

/// Four weeks of minutes in one file, and a year of hours alone in one.
const std::vector<Layout>& layouts()
{
    static const SliceClass_m1 minutes;
    static const SliceClass_H1 hours;
    static const SliceFileLocationStrategy_m1 weeks;
    static const SliceFileLocationStrategy_H1 years;
    static const std::vector<Layout> all{
        {weeks, weeks.getFileSlices(Slice::create(minutes, "EUR/USD", "Bid", {2020, 1}))},
        {years, years.getFileSlices(Slice::create(hours, "EUR/USD", "Bid", {2020, 1}))},
    };
    return all;
}

/// A file is either refused and deleted, or so sound that writing one slice leaves the others as they were.
void tryFile(const Layout& layout, std::string_view bytes)
{
    const std::string path = folder / layout.strategy.getFilename(layout.slices.front());
    test::writeFile(path, bytes);

    try {
        layout.open(layout.slices.front(), FileAccess::Read);
    } catch (const OrtivelException& failure) {
        require(failure.getCode() == ErrorCode::CacheCorrupted && !std::filesystem::exists(path),
                "a damaged file is reported and deleted");
        return;
    }

    std::vector<std::string> expected = readAll(layout);
    for (std::size_t i = 0; i < layout.slices.size(); ++i) {
        SliceBar bar{};
        bar.bar.date = static_cast<double>(i);
        const std::vector<SliceBar> bars(1 + (bytes.size() + i) % 3, bar);
        layout.open(layout.slices[i], FileAccess::ReadWrite).writeQuotes(bars);
        expected[i] = bytesOf(bars);
        require(readAll(layout) == expected, "a write changes its own slice and no other");
    }
}

} // namespace

void tryInput(std::string_view bytes)
{
    for (const Layout& layout : layouts())
        tryFile(layout, bytes);
}

} // namespace ortivel::fuzz
