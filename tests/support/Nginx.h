#pragma once

#include "support/ServerProcess.h"

#include <string>

namespace ortivel::test {

/// A new certificate for 127.0.0.1, signed by a new authority that nobody else trusts. The values are PEM file paths.
class Certificate
{
public:
    Certificate();

    std::string authority() const { return folder_ / "authority.pem"; }
    std::string certificate() const { return folder_ / "server.pem"; }
    std::string key() const { return folder_ / "server.key"; }

private:
    const TempFolder folder_;
};

/// nginx, serving a folder: "/a/b" is the file a/b in it.
class Nginx : public ServerProcess
{
public:
    /// Speaks HTTP.
    explicit Nginx(const std::string& folder);
    /// Speaks HTTPS only.
    Nginx(const std::string& folder, const Certificate& certificate);

private:
    Nginx(const std::string& folder, const Certificate* certificate);
};

} // namespace ortivel::test
