#pragma once

#include "support/TempFolder.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace ortivel::test {

/// An installed server program, run in the foreground on a free port of 127.0.0.1. It is killed when this object
/// goes, and when the thread that created it ends, however that ends.
class ServerProcess
{
public:
    /// The text of the configuration file, given the port to listen on and a folder for the server's own files.
    using Configure = std::function<std::string(int port, const std::string& workFolder)>;

    /// Runs `command` with the path of the configuration file appended, and returns once the server accepts
    /// connections. Throws, with what the program printed, when it is not installed or does not come up.
    ServerProcess(std::vector<std::string> command, const Configure& configure);
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    int port() const { return port_; }

    /// What the program has printed so far.
    std::string output() const;

private:
    void spawn(std::vector<std::string> command);
    bool waitUntilListening();
    void kill();

    const TempFolder work_;
    int port_ = 0;
    pid_t pid_ = 0;
};

} // namespace ortivel::test
