// A process that does one piece of work and nothing else, and prints the most memory that it ever had resident, in
// bytes.
// Usage: PeakMemory prepare|receive WEEKS PORT DATA_PATH

#include "TradingClient.h"

#include <fstream>
#include <iostream>

namespace {

/// Not from getrusage(), whose figure starts at that of the parent process.
long long readPeakResidentBytes()
{
    constexpr long long kKiB = 1024;
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == "VmHWM:" && status >> word)
            return std::stoll(word) * kKiB;
    }
    throw std::runtime_error("the system does not tell the peak");
}

} // namespace

int main(int argc, char** argv)
try {
    using namespace ortivel::benchmarks;

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const History history{std::stoi(arguments.at(1))};
    const TradingClient client(std::stoi(arguments.at(2)), arguments.at(3));
    if (arguments.at(0) == "prepare") {
        client.updateCatalogs();
        client.prepareAnew(history);
    } else {
        client.receive(history, 1);
    }
    std::cout << readPeakResidentBytes() << '\n';
    return EXIT_SUCCESS;
} catch (const std::exception& failure) {
    std::cerr << "PeakMemory: " << failure.what() << '\n';
    return EXIT_FAILURE;
}
