/*
 * Reduces the spellings of a protocol, with or without "://" and in any case, to one form; other
 * text keeps its case and gains no separator.
 */
#include "QuotesCatalog/ArchiveServerId.h"

#include "QuotesCatalog/Parsers/CatalogText.h"

namespace ortivel {

std::string getSchemePrefix(std::string_view protocol)
{
    if (equalsIgnoringCase(protocol, "http") || equalsIgnoringCase(protocol, "http://"))
        return {};
    if (equalsIgnoringCase(protocol, "https") || equalsIgnoringCase(protocol, "https://"))
        return "https://";
    return std::string(protocol);
}

} // namespace ortivel
