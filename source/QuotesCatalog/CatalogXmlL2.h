#pragma once

#include <cstdint>
#include <string>

namespace ortivel {

/// A second-level file of a two-level catalog, with the CRC under which the server publishes it.
struct CatalogXmlL2
{
    std::string fileName;
    std::uint32_t crc = 0;

    bool operator==(const CatalogXmlL2&) const = default;
};

} // namespace ortivel
