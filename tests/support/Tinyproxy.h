#pragma once

#include "support/ServerProcess.h"

#include <string>

namespace ortivel::test {

/// tinyproxy, demanding a user and a password. Its output() has a line for each request.
class Tinyproxy : public ServerProcess
{
public:
    static constexpr const char* kUser = "trader";
    static constexpr const char* kPassword = "open-sesame";

    Tinyproxy() : ServerProcess({"tinyproxy", "-d", "-c"}, configuration) {}

private:
    static std::string configuration(int port, const std::string& /*workFolder*/)
    {
        return "Listen 127.0.0.1\nPort " + std::to_string(port) + "\nLogLevel Connect\nBasicAuth " + kUser + ' ' +
               kPassword + '\n';
    }
};

} // namespace ortivel::test
