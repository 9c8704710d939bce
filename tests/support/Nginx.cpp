/*
 * Starts nginx over a folder for tests, with a configuration written for the port and work folder
 * that ServerProcess hands in. Given a Certificate, the same server block speaks TLS with that key
 * pair. Certificate makes its files by running openssl in its own temporary folder, so they last
 * as long as the object does.
 */
#include "support/Nginx.h"

#include <unistd.h>

#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace ortivel::test {
namespace {

std::string configuration(int port, const std::string& workFolder, const std::string& folder,
                          const Certificate* certificate)
{
    std::ostringstream text;
    // Without a master there is one process to kill, and it keeps the identity that can read the test's folders.
    text << "daemon off; master_process off; error_log stderr; pid " << std::quoted(workFolder + "pid") << ";\n"
         << (geteuid() == 0 ? "user root;\n" : "") << "events {}\n"
         << "http { access_log off; sendfile on; default_type application/octet-stream;\n";
    // nginx sets up these folders at startup even if they stay unused, and its built-in locations
    // may not be writable for the test.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        text << kind << "_temp_path " << std::quoted(workFolder) << ";\n";
    // A relative root would be resolved against nginx's own prefix, hence the absolute path. A
    // filesystem path quotes itself when streamed.
    text << "server { listen 127.0.0.1:" << port << (certificate ? " ssl" : "") << ";\n"
         << "root " << std::filesystem::absolute(folder) << ";\n";
    if (certificate) {
        text << "ssl_certificate " << std::quoted(certificate->certificate()) << ";\n"
             << "ssl_certificate_key " << std::quoted(certificate->key()) << ";\n";
    }
    text << "} }\n";
    return text.str();
}

} // namespace

Certificate::Certificate()
{
    // Both commands append their error output to one file, which the exception below quotes.
    const std::string issue = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -days 2 2>>errors ";
    const std::string commands =
        "cd '" + folder_.path() + "' && " + issue + "-subj /CN=Authority -keyout authority.key -out authority.pem && " +
        issue + "-subj /CN=Server -keyout server.key -out server.pem -CA authority.pem -CAkey authority.key " +
        "-addext basicConstraints=CA:FALSE -addext subjectAltName=IP:127.0.0.1";
    if (std::system(commands.c_str()) != 0)
        throw std::runtime_error("cannot make a certificate:\n" + readFile(folder_ / "errors"));
}

Nginx::Nginx(const std::string& folder) : Nginx(folder, nullptr) {}

Nginx::Nginx(const std::string& folder, const Certificate& certificate) : Nginx(folder, &certificate) {}

Nginx::Nginx(const std::string& folder, const Certificate* certificate)
    : ServerProcess({"nginx", "-e", "stderr", "-c"}, [&](int port, const std::string& workFolder) {
          return configuration(port, workFolder, folder, certificate);
      })
{}

} // namespace ortivel::test
