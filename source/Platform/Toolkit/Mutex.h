#pragma once

#include <mutex>

namespace zqtool3 {

/// Exclusion between the threads of one process. Not recursive.
using Mutex = std::mutex;

} // namespace zqtool3
