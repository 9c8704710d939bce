/*
 * Runs a real nginx and a real Tinyproxy beside the client and checks which way its requests go
 * and how refusals are reported. The proxy is chosen through a static function of the factory, so
 * the setting is not tied to one client, and the fixture clears it when a test ends. Evidence
 * comes from both sides: the failures and log lines of the client, and the output of the proxy
 * itself.
 */
#include "system/FaultTest.h"

#include "support/Nginx.h"
#include "support/RecordingLogger.h"
#include "support/Tinyproxy.h"

#include <gmock/gmock.h>

namespace ortivel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// Sets environment variables, and gives them their old values in the end.
class Environment
{
public:
    Environment() = default;
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    ~Environment()
    {
        for (const auto& [name, value] : before_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    void set(std::initializer_list<const char*> names, const std::string& value)
    {
        for (const char* name : names) {
            const char* const old = std::getenv(name);
            before_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, value.c_str(), 1);
        }
    }

private:
    // emplace() keeps the first entry for a name, so a variable that is set twice still gets back
    // the value from before the test. nullopt marks one that did not exist and has to be unset,
    // not emptied.
    std::map<std::string, std::optional<std::string>> before_;
};

class Peers : public FaultTest
{
protected:
    // The setting is static and would otherwise outlast this test, sending the next one to a proxy
    // that has stopped.
    ~Peers() override { OrtivelFactory2::setProxy(nullptr); }

    void useProxy(const char* user, const char* password) const
    {
        OrtivelFactory2::setProxy(ArchiveServer::kHost, proxy.port(), user, password);
    }

    /// Why the catalogs do not come.
    Failure failureOfUpdate(int port, const char* protocol)
    {
        const Report report = Client(port, data.path(), {.logger = &logger, .protocol = protocol}).update();
        EXPECT_TRUE(report.endedAs(End::Failed)) << report;
        return report.failures.at(0);
    }

    /// The log has no line with the text.
    void expectNotLogged(const std::string& text)
    {
        const std::vector<std::string> lines = logger.lines();
        // Each() also accepts an empty list, so a log that recorded nothing would pass the next
        // check.
        EXPECT_FALSE(lines.empty());
        EXPECT_THAT(lines, testing::Each(Not(HasSubstr(text))));
    }

    const Nginx nginx{site.path()};
    const Tinyproxy proxy;
    Environment environment;
    RecordingLogger logger;
};

TEST_F(Peers, TheArchiveIsReachedDirectlyWhateverTheEnvironmentSays)
{
    environment.set({"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"},
                    "http://127.0.0.1:" + std::to_string(proxy.port()));
    // An exemption inherited from outside would hide a client that does follow the proxy
    // variables.
    environment.set({"no_proxy", "NO_PROXY"}, "");

    expectRecovery(Client(nginx.port(), data.path()));
    EXPECT_THAT(proxy.output(), Not(HasSubstr("GET")));
}

TEST_F(Peers, TheArchiveIsReachedThroughTheProxyWhateverTheEnvironmentSays)
{
    // By common convention * exempts every host, so a client that obeyed it would go past the
    // proxy.
    environment.set({"no_proxy", "NO_PROXY"}, "*");
    useProxy(Tinyproxy::kUser, Tinyproxy::kPassword);

    expectRecovery(Client(nginx.port(), data.path(), {.logger = &logger}));
    expectNotLogged(Tinyproxy::kPassword);
    EXPECT_THAT(proxy.output(), HasSubstr(PriceArchive::kCatalogPath));
    EXPECT_THAT(proxy.output(), HasSubstr(PriceArchive::slicePath(kInstrument, kStream, "m1", bars.back().date)));
}

TEST_F(Peers, TheProxyRefusesAMissingOrWrongPassword)
{
    for (const char* user : {"", Tinyproxy::kUser}) {
        useProxy(user, "guessed");
        const Failure failure = failureOfUpdate(nginx.port(), "http");
        EXPECT_EQ(failure.code, ErrorCode::HttpFailure);
        // Which of the two a wrong password gets depends on the version of tinyproxy.
        EXPECT_THAT(failure.subCode, testing::AnyOf(401, 407));
        EXPECT_THAT(failure.text, Not(HasSubstr("guessed")));
    }
    expectNotLogged("guessed");
}

TEST_F(Peers, AnUntrustedCertificateIsRefusedAlsoThroughTheProxy)
{
    const Certificate certificate;
    const Nginx secure(site.path(), certificate);
    // The direct round has to come first, because useProxy() stays in force for later rounds.
    for (const bool proxied : {false, true}) {
        if (proxied)
            useProxy(Tinyproxy::kUser, Tinyproxy::kPassword);
        const Failure failure = failureOfUpdate(secure.port(), "https");
        EXPECT_EQ(failure.code, ErrorCode::HttpFailure);
        EXPECT_THAT(failure.text, HasSubstr("certificate"));
    }
    // Both rounds expect the same error, so only the CONNECT line proves that the second went
    // through the proxy.
    EXPECT_THAT(proxy.output(), HasSubstr("CONNECT 127.0.0.1:" + std::to_string(secure.port())));
}

} // namespace
} // namespace ortivel::test
