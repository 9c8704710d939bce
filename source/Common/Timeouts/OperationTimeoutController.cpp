/*
 * Steps through a fixed table of sleeps, charging each to the budget before returning it.
 */
#include "Common/Timeouts/OperationTimeoutController.h"

#include <algorithm>
#include <array>

namespace ortivel {

std::chrono::milliseconds OperationTimeoutController::getNextDelay()
{
    using std::chrono::milliseconds;
    constexpr std::array kDelays{1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    if (isCancelled())
        return milliseconds::zero();
    const milliseconds delay{kDelays[std::min(attempt_++, kDelays.size() - 1)]};
    remaining_ -= delay;
    // A budget of 8 ms allows sleeps of 1, 2 and 5; the fourth call returns zero.
    return remaining_ < milliseconds::zero() ? milliseconds::zero() : delay;
}

} // namespace ortivel
