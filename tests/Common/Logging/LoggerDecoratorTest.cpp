/*
 * Checks the wrapper that formats log lines and passes them to a client's logger. It filters by
 * level, cuts long lines, holds a reference to the client's logger and keeps its exceptions from
 * the caller. The recording logger notes a line as its level, a space and the text.
 */
#include "Common/Logging/LoggerDecorator.h"

#include "support/RecordingLogger.h"

#include <gmock/gmock.h>

namespace ortivel {
namespace {

using testing::ElementsAre;

TEST(LoggerDecorator, FormatsEveryKindOfArgument)
{
    test::RecordingLogger client;
    LoggerDecorator logger(client);
    const auto* const object = reinterpret_cast<const void*>(0x7F1200AB34CDULL);
    const char* const noText = nullptr;

    logger.write(LogLevel::Call, "%s %s %s", "100%s", std::string("string"), noText);
    // The pointer is printed with its low 32 bits only: 0x7F1200AB34CD becomes 00AB34CD.
    logger.write(LogLevel::Failure, "this=%08X %d %Ld %.5f", object, -7, std::int64_t{5'000'000'000}, 45000.25);
    // log takes finished text, so percent signs pass through unread.
    logger.log(0, "100%s %n");
    logger.log(0, noText);

    EXPECT_THAT(client.lines(), ElementsAre("10 100%s string NULL", "40 this=00AB34CD -7 5000000000 45000.25000",
                                            "0 100%s %n", "0 NULL"));
}

TEST(LoggerDecorator, CutsALineTooLong)
{
    test::RecordingLogger client;
    LoggerDecorator(client).write(LogLevel::Trace, "%s", std::string(20000, 'x'));
    EXPECT_THAT(client.lines(), ElementsAre("0 " + std::string(8191, 'x')));
}

TEST(LoggerDecorator, PassesOnOnlyEnabledLevels)
{
    test::RecordingLogger client(20);
    LoggerDecorator inner(client);
    // Without the cast this would copy inner instead of wrapping it.
    LoggerDecorator outer(static_cast<zqtool3::ILogger&>(inner));
    outer.write(LogLevel::Call, "%d", 1);
    outer.log(0, "trace");
    outer.writeLifecycle("created");
    EXPECT_THAT(client.lines(), ElementsAre("20 created"));
}

TEST(LoggerDecorator, HoldsTheClientsLoggerAndSurvivesItsExceptions)
{
    struct Throwing final : TThreadSafeAddRefImpl<zqtool3::ILogger>
    {
        void logf(int, const char*, ...) override {}
        void log(int, const char*) override { throw std::runtime_error("disk full"); }
        bool isEnabled(int level) override { return level == 0 ? throw 1 : true; }
        // The object lives on the stack, so the last release is only counted and deletes nothing.
        void destroy() override { ++lastReleases; }
        int lastReleases = 0;
    } client;

    auto logger = makeRef<LoggerDecorator>(client);
    // Gives up the initial reference, which leaves the decorator's own as the last one.
    client.release();
    logger->write(LogLevel::Failure, "line");
    // The client throws for level 0, and a level that cannot be asked about counts as disabled.
    EXPECT_FALSE(logger->isEnabled(LogLevel::Trace));
    EXPECT_EQ(client.lastReleases, 0);
    logger.reset();
    EXPECT_EQ(client.lastReleases, 1);
}

} // namespace
} // namespace ortivel
