#pragma once

#include "Common/Counting/Ref.h"

#include <ortivel/IReceiveTimeProvider.h>

#include <memory>
#include <mutex>

namespace ortivel {

/// The "now" of bar tasks: the client's clock if it gave one, else the system's. Safe from any thread.
class ReceiveQuotesSystemTimeController
{
public:
    /// UTC.
    double getCurrentTime() const;

    /// Null returns to the system's clock.
    void setTimeProvider(Ref<IReceiveTimeProvider> provider);
    Ref<IReceiveTimeProvider> getTimeProvider() const;

private:
    /// The provider is client code, so even its count is changed only outside the mutex.
    using SharedProvider = std::shared_ptr<const Ref<IReceiveTimeProvider>>;

    mutable std::mutex mutex_;
    SharedProvider provider_;
};

} // namespace ortivel
