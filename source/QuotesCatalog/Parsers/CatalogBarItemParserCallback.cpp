#include "QuotesCatalog/Parsers/CatalogBarItemParserCallback.h"

#include "QuotesCatalog/Parsers/CatalogText.h"
#include "QuotesCatalog/SliceKey.h"

#include <charconv>

namespace ortivel {

namespace {

struct NamedSlice
{
    const char* timeframe;
    SlicePosition position;
};

/// The digits at the start of the text; 0, which is no year and no week, when there are none or too many.
int readLeadingNumber(std::string_view text)
{
    int number = 0;
    if (!text.starts_with('-'))
        std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

/// What the name would stand for, were its numbers valid: "2015/12.7z", "2015.7z" or "weekly.7z".
std::optional<NamedSlice> readFileName(std::string_view name, const ISliceClass& weeks)
{
    constexpr auto kNone = std::string_view::npos;
    const std::size_t slash = name.find('/');
    if (slash != kNone && name.find('.', slash) != kNone) {
        const SlicePosition week{readLeadingNumber(name), readLeadingNumber(name.substr(slash + 1))};
        if (weeks.isValidSlice(week))
            return NamedSlice{weeks.getName(), week};
    }

    const std::size_t dot = name.find('.');
    if (dot == kNone || slash < dot)
        return std::nullopt;
    const std::string_view stem = name.substr(0, dot);
    if (stem == "daily")
        return NamedSlice{"D1", kWholeHistory};
    if (stem == "weekly")
        return NamedSlice{"W1", kWholeHistory};
    if (stem == "monthly")
        return NamedSlice{"M1", kWholeHistory};
    return NamedSlice{"H1", {readLeadingNumber(stem), 1}};
}

} // namespace

bool CatalogBarItemParserCallback::onExpired(std::string_view text)
{
    const std::optional<double> expiry = parseOptionalCatalogDate(text);
    expiry_ = expiry.value_or(0.0);
    return expiry.has_value();
}

bool CatalogBarItemParserCallback::onFile(std::string_view name, std::string_view crc)
{
    // A later year would share its key, and so its row, with another slice.
    if (readLeadingNumber(name) > kLastKeyedYear)
        return true;

    if (const std::optional<NamedSlice> named = readFileName(name, sliceClasses_.requireSliceClass("m1"))) {
        const ISliceClass& sliceClass = sliceClasses_.requireSliceClass(named->timeframe);
        if (sliceClass.isValidSlice(named->position))
            items_.push_back(
                {Slice::create(sliceClass, instrument_, priceStream_, named->position), parseCatalogCrc(crc)});
    }
    return true;
}

} // namespace ortivel
