#pragma once

#include "Common/Files/IBinaryFile.h"

#include <cstdint>

namespace ortivel::archiveReader {

/// Whether the index of a 7z archive is well formed and claims no more entries, and no more unpacked bytes, than this.
///
/// libarchive builds its tables for all that an index claims, and unpacks the target of a link into memory, before it
/// shows an entry. Unchecked, an archive of 150 bytes can take gigabytes that way.
bool isIndexWithinLimits(IBinaryFile& archive, std::uint64_t maxEntries, std::uint64_t maxUnpackedSize);

} // namespace ortivel::archiveReader
