#pragma once

#include <ortivel/IAddRef.h>

namespace ortivel {

/// The values of IError::getCode().
struct ErrorCode
{
    enum Value : int
    {
        /// A task did not get the cache's lock in time.
        CacheLockTimeout = 0,
        /// The catalog database stayed busy.
        DatabaseBusy = 1,
        /// A history file, or the cache for cleaning, stayed in other hands.
        AccessDenied = 2,
        /// A history file was damaged and has been deleted; prepare again.
        CacheCorrupted = 3,
        /// A request to the archive failed; the subcode is the HTTP status.
        HttpFailure = 4,
        /// A downloaded slice could not be saved, unpacked or parsed.
        BadDownload = 5,
        /// The client's loader is missing, serves no ticks, failed or fell silent.
        LoaderFailure = 6,
        /// The archive has no such slice or quotes catalog.
        NotOnServer = 7,
        /// A task's period, dates or year make no sense.
        InvalidArgument = 8,
        /// Anything else; for a database error the subcode is SQLite's result code.
        General = 9,
        /// The storage limit leaves no room, and no file can be cleaned away yet.
        StorageLimitReached = 10,
    };
};

/// A failure. Operations that can fail take an `IError**`, which may be null and receives an error only on failure.
class ORTIVEL_API IError : public IAddRef
{
public:
    /// A text for the user, never null.
    virtual const char* getText() = 0;

    /// One of the ErrorCode values.
    virtual int getCode() = 0;

    /// A detail that depends on the code, or -1.
    virtual int getSubCode() = 0;
};

} // namespace ortivel
