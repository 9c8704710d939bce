#pragma once

#include "Common/Database/Statement.h"
#include "QuotesCatalog/SliceKey.h"

#include <optional>

namespace ortivel {

/// Runs a query for the MIN or MAX of the slice keys and their COUNT; nothing when no row matched.
template <class... Args>
std::optional<SlicePosition> selectExtremeSlice(const PooledConnection& connection, const char* sql,
                                                const Args&... args)
{
    Statement select(connection, sql);
    if (!select.query(args...) || select.getInt(1) == 0)
        return std::nullopt;
    return unpackSliceKey(select.getInt(0));
}

} // namespace ortivel
