/*
 * Holds the replaceable clock behind a mutex that guards only the pointer swap and copy.
 */
#include "ReceiveControllers/BarReceive/ReceiveQuotesSystemTimeController.h"

#include "Platform/Os/CalendarTime.h"

namespace ortivel {

double ReceiveQuotesSystemTimeController::getCurrentTime() const
{
    const Ref<IReceiveTimeProvider> provider = getTimeProvider();
    return provider ? provider->getCurrentTime() : getSystemTime();
}

void ReceiveQuotesSystemTimeController::setTimeProvider(Ref<IReceiveTimeProvider> provider)
{
    // Declared before the lock, so it is destroyed after it: the old provider's release, which may
    // run client code, happens with the mutex free.
    SharedProvider other = std::make_shared<Ref<IReceiveTimeProvider>>(std::move(provider));
    const std::lock_guard lock(mutex_);
    provider_.swap(other);
}

Ref<IReceiveTimeProvider> ReceiveQuotesSystemTimeController::getTimeProvider() const
{
    std::unique_lock lock(mutex_);
    // Keeps the provider alive if another thread replaces it after the unlock.
    const SharedProvider provider = provider_;
    lock.unlock();
    return provider ? *provider : nullptr;
}

} // namespace ortivel
