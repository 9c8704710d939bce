#pragma once

#include "Common/Database/Statement.h"

namespace ortivel {

/// A connection that is the database's one writer until commit(). Without a commit, everything is rolled back.
class Transaction : public PooledConnection
{
public:
    /// Waits for other writers as long as the connection's controller allows.
    explicit Transaction(PooledConnection connection);

    void commit();

    /// The key that the last INSERT was given.
    std::int64_t getLastInsertRowId() const;
};

} // namespace ortivel
