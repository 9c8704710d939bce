/*
 * Keeps the years to remove behind a mutex, so that threads can add and read them until
 * markStarted() closes the list.
 */
#include "SliceQuotesLocalStorage/Removal/RemoveQuotesTask.h"

#include "Common/Counting/Ref.h"

#include <algorithm>

namespace ortivel {

IRemoveQuotesCallback* RemoveQuotesTask::getCallback()
{
    // The caller receives a reference of its own and has to release it.
    return retain(callback_).detach();
}

void RemoveQuotesTask::addYear(int year)
{
    const std::lock_guard lock(mutex_);
    // A duplicate, or a year added after the start, is dropped without an error.
    if (!started_ && std::ranges::find(years_, year) == years_.end())
        years_.push_back(year);
}

int RemoveQuotesTask::getYear(int index)
{
    const std::lock_guard lock(mutex_);
    return index >= 0 && index < std::ssize(years_) ? years_[index] : 0;
}

int RemoveQuotesTask::getYearCount()
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(years_.size());
}

void RemoveQuotesTask::markStarted()
{
    const std::lock_guard lock(mutex_);
    started_ = true;
}

} // namespace ortivel
