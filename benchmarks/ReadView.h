#pragma once

#include "History.h"

#include <ortivel/Export.h>

#include <string>

namespace ortivel::benchmarks {

/// Runs the history in a server's cache folder through the storage's read view and the bar builder alone, with no task
/// or client around them. Returns the number of candles.
ORTIVEL_API int buildFromReadView(const std::string& cacheFolder, History history, int minutesEach);

} // namespace ortivel::benchmarks
