#pragma once

#include "Common/Database/Transaction.h"
#include "Slices/Slice.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ortivel {

/// The statements on `quotes_storage_lifetime`, which has one row for each history file. A file's `key` is its first
/// slice.
class LifetimeStorageTable
{
public:
    struct Row
    {
        std::string instrument;
        std::string priceStream;
        std::string timeframe;
        SlicePosition position;
        int fileSize;
        double lastAccessTime;
    };

    /// Creates the table when it is missing; throws when it exists with other columns.
    static void create(Transaction& transaction);

    /// The size of a row that exists only grows.
    static void insertOrUpdate(Transaction& transaction, const Slice& key, double time, int fileSize);

    static void touch(Transaction& transaction, const Slice& key, double time);
    static void touchAll(Transaction& transaction, double time);
    static void remove(Transaction& transaction, const Slice& key);

    /// The total of the files whose keys lie from `first` to `last`, both included.
    static std::int64_t getRangeSize(const PooledConnection& connection, const Slice& first, const Slice& last);

    /// Reports rows, least recently used first, until `onRow` answers false. It must not write to the database.
    static void enumerateByAge(const PooledConnection& connection, const std::function<bool(const Row&)>& onRow);
};

} // namespace ortivel
