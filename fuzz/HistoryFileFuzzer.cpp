#include "Fuzzer.h"

#include "Common/Errors/OrtivelException.h"
#include "SliceQuotesLocalStorage/FileLocationStrategy/SliceFileLocationStrategy.h"
#include "SliceQuotesLocalStorage/SliceQuotesFile.h"
#include "Slices/SliceClasses/DatedSliceClass.h"
#include "support/TempFolder.h"

namespace ortivel::fuzz {
namespace {

const test::TempFolder folder;
const SliceClass_m1 minutes;
const SliceFileLocationStrategy_m1 strategy;

SliceQuotesFile open(const SlicePtr& slice, FileAccess access)
{
    return {folder.path(), strategy, slice, access};
}

std::string bytesOf(std::span<const SliceBar> bars)
{
    return {reinterpret_cast<const char*>(bars.data()), bars.size_bytes()};
}

std::vector<std::string> readAll(const SliceList& slices)
{
    std::vector<std::string> contents;
    for (const SlicePtr& slice : slices)
        contents.push_back(bytesOf(open(slice, FileAccess::Read).readQuotes()->bars));
    return contents;
}

} // namespace

/// A file is either refused and deleted, or so sound that writing one slice leaves the others as they were.
void tryInput(std::string_view bytes)
{
    static const SliceList slices = strategy.getFileSlices(Slice::create(minutes, "EUR/USD", "Bid", {2020, 1}));
    const std::string path = folder / strategy.getFilename(slices.front());
    test::writeFile(path, bytes);

    try {
        open(slices.front(), FileAccess::Read);
    } catch (const OrtivelException& failure) {
        require(failure.getCode() == ErrorCode::CacheCorrupted && !std::filesystem::exists(path),
                "a damaged file is reported and deleted");
        return;
    }

    std::vector<std::string> expected = readAll(slices);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        SliceBar bar{};
        bar.bar.date = static_cast<double>(i);
        const std::vector<SliceBar> bars(1 + (bytes.size() + i) % 3, bar);
        open(slices[i], FileAccess::ReadWrite).writeQuotes(bars);
        expected[i] = bytesOf(bars);
        require(readAll(slices) == expected, "a write changes its own slice and no other");
    }
}

} // namespace ortivel::fuzz
