/*
 * Checks client arguments and takes the cache's read lock; a failed check throws Refusal, so calls
 * belong inside a publicCall body, which turns it into an IError.
 */
#include "Facade/PublicCall.h"

#include "Common/Calendar/OleDate.h"
#include "Common/Errors/Messages.h"

namespace ortivel {

std::string requireText(const char* text)
{
    if (!text || !*text)
        throw Refusal(formatNullOrEmptyParameter());
    return text;
}

std::string optionalText(const char* text)
{
    return text ? text : "";
}

double requireDate(double date)
{
    if (!isCalendarDate(date))
        throw Refusal(formatInvalidDateFormat(), ErrorCode::InvalidArgument);
    return date;
}

GlobalLockGuard lockForQuery(IGlobalLock& lock)
{
    GlobalLockGuard guard = lockReadWithRetry(lock);
    // A guard that tests false holds no lock.
    if (!guard)
        throw Refusal(formatStorageTooSlow());
    return guard;
}

} // namespace ortivel
