// Serves a small price archive of made-up prices on loopback. It prints its port, and runs until its input ends.

#include "support/ArchiveServer.h"
#include "support/Dates.h"
#include "support/PriceArchive.h"
#include "support/Reference.h"
#include "support/TempFolder.h"

#include <iostream>
#include <limits>

using namespace ortivel::test;

int main()
try {
    const ArchiveBars minutes = randomWalk(at("2024-01-07 17:00"), at("2024-03-29 17:00"), {.skipWeekends = true});
    ArchiveBars hours;
    for (const Candle& candle : Reference{"H1"}.candles(minutes))
        hours.push_back(toArchiveBar(candle));

    const TempFolder site;
    PriceArchive(site.path())
        .addInstrument("FAKE/USD", "Synthetic")
        .addBars("FAKE/USD", "Synthetic", "m1", minutes)
        .addBars("FAKE/USD", "Synthetic", "H1", hours)
        .publish();

    const ArchiveServer server(site.path());
    std::cout << server.port() << std::endl;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    return 0;
} catch (const std::exception& failure) {
    std::cerr << failure.what() << '\n';
    return 1;
}
