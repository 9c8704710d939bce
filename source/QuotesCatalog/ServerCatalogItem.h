#pragma once

#include "Slices/Slice.h"

#include <cstdint>
#include <vector>

namespace ortivel {

/// A slice with the CRC under which the server publishes it.
struct ServerCatalogItem
{
    SlicePtr slice;
    std::uint32_t serverCrc = 0;
};

using ServerCatalogItemList = std::vector<ServerCatalogItem>;

} // namespace ortivel
