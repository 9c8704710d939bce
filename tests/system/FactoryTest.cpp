/*
 * Checks how a facade comes into being: the folder that a server's name leads to, the arguments
 * that are refused, the process-wide settings that a facade takes over at creation, the references
 * it holds and the lines it logs. The tests share a fixture whose helpers read reference counts
 * and hand out the log piece by piece. Proxy, caching mode and strings belong to the factory and
 * not to a facade, so the fixture's destructor puts them back. The last test needs no fixture and
 * pins the order of operations in two interfaces.
 */
#include "system/CacheTest.h"

#include "support/FakeLoader.h"
#include "support/RecordingLogger.h"

#include <cstring>
#include <regex>

namespace ortivel::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// The count that release() returns no longer includes the reference added here, so the result is
// the count from before the call. A result of 1 means that the caller's own reference is the sole
// one.
int referencesOn(auto& object)
{
    object.addRef();
    return object.release();
}

class Factory : public CacheTest
{
protected:
    ~Factory() override
    {
        // These settings outlive a facade and would leak into the next test of the process. The
        // destructor also runs after a failed ASSERT, so no test has to restore them on each way
        // out.
        OrtivelFactory2::initLocalization(nullptr);
        OrtivelFactory2::setProxy(nullptr);
        OrtivelFactory2::setRequestCachingMode(RequestCachingAllowed);
    }

    static std::string folderFor(const char* protocol, const char* host, int port)
    {
        // A new parent for each call, so that the entry found below was made by this call.
        const TempFolder parent;
        const std::string path = parent / "not/there/yet";
        // The handle is a temporary, so the facade is gone again at the end of this statement.
        // What is checked next is what it leaves on disk.
        EXPECT_TRUE(hold(OrtivelFactory2::create(protocol, host, port, path.c_str(), nullptr, nullptr, nullptr, 0, 0)));
        const fs::path folder = fs::directory_iterator(path)->path();
        EXPECT_TRUE(fs::exists(folder / "catalog.sqlite") && fs::exists(folder / ".lock"));
        return folder.filename();
    }

    // Expects a creation to fail and returns its error. On the way it checks what every failure
    // has in common: a null result, the closing log line, and no reference to the logger left
    // behind. The port is fixed at 80, which matters to tests that prepare the cache folder in
    // advance.
    Failure failureOfCreate(const char* host, const char* dataPath, IQuotesLoader* loader = nullptr,
                            const char* protocol = nullptr)
    {
        ErrorOut error;
        EXPECT_FALSE(OrtivelFactory2::create(protocol, host, 80, dataPath, loader, &logger, error, 0, 0));
        EXPECT_THAT(newLines(), testing::Contains("40 Ortivel2::create() return NULL"));
        EXPECT_EQ(referencesOn(logger), 1);
        return error.take();
    }

    /// The lines since the last call that contain `part`, with "@" for each object's address.
    Texts newLines(const std::string& part = "")
    {
        // Matches exactly eight upper-case hex digits after an equals sign: "this=0040A1F0"
        // becomes "this=@", while "host=host" and "timeframe=m1" stay as they are.
        const std::regex address("=[0-9A-F]{8}\\b");
        Texts lines;
        // The index moves past lines that do not contain the wanted part, too. A filtered call
        // therefore uses up everything logged so far, and a later call cannot get the skipped
        // lines back.
        for (const Texts all = logger.lines(); linesSeen < all.size(); ++linesSeen) {
            if (all[linesSeen].find(part) != std::string::npos)
                lines.push_back(std::regex_replace(all[linesSeen], address, "=@"));
        }
        return lines;
    }

    RecordingLogger logger;
    // Index of the first line that newLines() has not looked at yet.
    std::size_t linesSeen = 0;
};

// The folder names are written out because a facade finds an existing cache by this name. If the
// rule for names changed, clients would start again with an empty folder.
TEST_F(Factory, EverySpellingOfAServerHasTheSameCacheFolder)
{
    for (const char* protocol : {static_cast<const char*>(nullptr), "", "http", "HTTP://"})
        EXPECT_EQ(folderFor(protocol, "archive-host", 80), "1564666985");
    for (const char* protocol : {"https", "HTTPS", "https://"})
        EXPECT_EQ(folderFor(protocol, "archive-host", 443), "1542001553");
    // Case, the kind of slash, and doubled or trailing slashes make no difference, and
    // "pricearchive" is the path that a bare host stands for.
    for (const char* host : {"Archive-HOST", "archive-host/pricearchive", "archive-host\\/PriceArchive//"})
        EXPECT_EQ(folderFor(nullptr, host, 80), "1564666985") << host;
    // A slash with nothing after it is a path of its own, the empty one, and does not fall back to
    // the default path.
    EXPECT_EQ(folderFor(nullptr, "archive-host/", 80), "1610256576");
    EXPECT_EQ(folderFor(nullptr, "archive-host/\xC3\x84", -1), "2862306115")
        << "bytes are signed, and only A to Z have a case";
}

TEST_F(Factory, ThePathInTheHostTextIsTheArchives)
{
    const auto facade = hold(
        OrtivelFactory2::create("127.0.0.1\\Data//Quotes", server.port(), data.path().c_str(), nullptr, nullptr, 0, 0));
    Recorder recorder;
    // The task's handle ends with this statement, while the task may still be running. The
    // recorder has to outlive it, hence the wait before the requests are read.
    ASSERT_TRUE(facade->executeTask(hold(facade->createUpdateInstrumentsTask(&recorder, nullptr)).get(), nullptr));
    recorder.waitForEnd();
    EXPECT_EQ(server.requests().at(0).target, "/data/quotes/catalog.xml");
}

TEST_F(Factory, BadArgumentsFailBeforeAnythingIsCreated)
{
    const char* const path = data.path().c_str();
    const auto isEmptyText = isFailure(ErrorCode::General, "NULL or empty string in parameters is not allowed");
    for (const char* nothing : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_THAT(failureOfCreate(nothing, path), isEmptyText);
        EXPECT_THAT(failureOfCreate("host", nothing), isEmptyText);
        // This overload has no error argument, so a null result is all that a caller learns.
        EXPECT_FALSE(OrtivelFactory::create(nothing, 80, path, nullptr, 0, 0));
    }
    // An empty list is refused as a whole. In the second list "m1" is valid, so the message has to
    // name "m7".
    for (const auto& [timeframes, text] : {std::pair{Texts{}, "Invalid parameter: QuotesLoaderTimeframes collection"},
                                           {Texts{"m1", "m7"}, "Invalid timeframe tf=m7"}}) {
        const auto loader = hold(new FakeLoader(timeframes, {}, FakeLoader::Answers::Never));
        EXPECT_THAT(failureOfCreate("host", path, loader.get()), isFailure(ErrorCode::General, text));
        // The loader was passed in before the failure, so a reference taken on the way must have
        // been given back.
        EXPECT_EQ(referencesOn(*loader), 1);
    }
    // The path itself was valid in several of these calls, so a folder made before the checks
    // would show up here.
    EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(Factory, ACacheThatCannotBeOpenedIsAGeneralFailure)
{
    const char* const path = data.path().c_str();
    // The folder for plain http, this host and port 80, as pinned by the first test. It must match
    // what failureOfCreate() passes, or the obstacles below would lie in a folder that nobody
    // opens.
    const fs::path cache = data / "1564666985";
    writeFile(cache, "a file");
    EXPECT_EQ(failureOfCreate("archive-host", path),
              (Failure{ErrorCode::General, "Base path does not exist: " + data.path()}));

    fs::remove(cache);
    // A directory in place of the lock file cannot be opened as a file. The call also creates the
    // cache folder, so the previous obstacle is out of the way.
    fs::create_directories(cache / ".lock");
    EXPECT_EQ(failureOfCreate("archive-host", path),
              (Failure{ErrorCode::General, "Global lock initialization failed."}));

    // The lock has to work again, or its failure would hide that of the database.
    fs::remove(cache / ".lock");
    writeFile(cache / "catalog.sqlite", std::string(4096, 'x'));
    // The text is left open here, and just the code is compared.
    EXPECT_THAT(failureOfCreate("archive-host", path), isFailure(ErrorCode::General));

    EXPECT_THAT(failureOfCreate("archive-host", path, nullptr, "ftp"),
                isFailure(ErrorCode::General, "Unsupported protocol 'ftp'"));
}

TEST_F(Factory, AFacadeKeepsTheCachingModeThatItWasCreatedWith)
{
    publishWeeks(1);
    OrtivelFactory2::setRequestCachingMode(RequestCachingDisabled);
    const Client client(server.port(), data.path());
    // Switched back before the first request, so whatever the requests show below comes from the
    // mode at creation.
    OrtivelFactory2::setRequestCachingMode(RequestCachingAllowed);
    EXPECT_EQ(client->getRequestCachingMode(), RequestCachingDisabled);

    ASSERT_THAT(client.update(), succeeded());
    ASSERT_THAT(client.prepare(weeks(1, 1)), succeededIn(1));
    for (ArchiveServer::Request& request : server.requests()) {
        EXPECT_THAT(request.target, HasSubstr("?"));
        EXPECT_EQ(request.headers["Cache-Control"], "no-cache");
    }
}

TEST_F(Factory, AFacadeKeepsTheProxyThatItWasCreatedWith)
{
    publishWeeks(1);
    // Serves the same folder as the real server, so a request that arrives here as at a proxy
    // finds its file. The request counts then tell which way it went.
    ArchiveServer proxy(site.path());
    const auto expectRoute = [&](ArchiveServer& expected) {
        const Client client(server.port(), data.path());
        // Points the factory at a useless proxy once the client exists. A client that read the
        // setting later would not reach the expected server. It also means that each round has to
        // set its own proxy first.
        OrtivelFactory2::setProxy(ArchiveServer::kHost, 1, nullptr, nullptr);
        expected.clearRequests();
        client.update();
        EXPECT_GT(expected.requestCount(), 0U);
    };

    OrtivelFactory::setProxy(ArchiveServer::kHost, proxy.port(), "user", "secret");
    expectRoute(proxy);
    // The configuration is destroyed at the end of this statement, before a client is created, so
    // the factory must have taken its values during the call.
    OrtivelFactory::setProxy(
        std::make_unique<CProxyConfig>(("127.0.0.1:" + std::to_string(proxy.port())).c_str(), "", "").get());
    expectRoute(proxy);
    // Has to come before the direct rounds: it shows that neither proxied client went around the
    // proxy.
    EXPECT_EQ(server.requestCount(), 0U);

    // A null or empty host switches the proxy off, even if a port or a user is given. The round
    // before left the useless proxy behind, so reaching the server proves the change.
    OrtivelFactory2::setProxy("", proxy.port(), nullptr, nullptr);
    expectRoute(server);
    OrtivelFactory2::setProxy(nullptr, proxy.port(), "user", "secret");
    expectRoute(server);
    OrtivelFactory2::setProxy(nullptr);
    expectRoute(server);
}

TEST_F(Factory, MessagesComeFromTheClientsStrings)
{
    struct Strings final : IStringsLoader
    {
        // Gives the same text for every id, so the test does not depend on which id a message has.
        bool loadString(int /*localizationId*/, IString* text) override
        {
            text->set("Leer");
            return true;
        }
    } strings;
    OrtivelFactory::initLocalization(&strings);
    EXPECT_EQ(failureOfCreate("", "").text, "Leer");
    // Null brings the built-in texts back.
    OrtivelFactory2::initLocalization(nullptr);
    EXPECT_THAT(failureOfCreate("", "").text, HasSubstr("NULL or empty"));
}

TEST_F(Factory, AFacadeHoldsLoaderLoggerAndClockForItsLife)
{
    const auto loader = hold(new FakeLoader({"m1"}, {}, FakeLoader::Answers::Never));
    Client client(server.port(), data.path(), {.loader = loader.get(), .logger = &logger});
    EXPECT_EQ(client->getReceiveTimeProvider(), nullptr);
    client.setClock(monday(1));
    // The getter hands out a reference that the caller must release, and the handle does so.
    const auto clock = hold(client->getReceiveTimeProvider());
    const auto references = [&] {
        return std::array{referencesOn(*loader), referencesOn(logger), referencesOn(*clock)};
    };
    // One reference is the test's and one the facade's. After the release just the test's is left.
    EXPECT_THAT(references(), testing::Each(2));
    client.release();
    EXPECT_THAT(references(), testing::Each(1));
}

TEST_F(Factory, TheLogShowsAFacadesLife)
{
    const std::string arguments = "host=host port=80 dataPath=" + data.path();
    auto facade = hold(OrtivelFactory2::create("host", 80, data.path().c_str(), nullptr, &logger, nullptr, -7, 1));
    EXPECT_THAT(newLines("Ortivel2"),
                ElementsAre("10 Ortivel2::create (" + arguments + " tradingDayOffset=-7 tradingWeekOffset=1)",
                            "20 Ortivel2 created", "10 Ortivel2(), this=@",
                            "0 Ortivel2::init(protocol=NULL " + arguments + ")", "20 Ortivel2 initialized"));
    // Drops the last reference, so the facade is destroyed here. The lines of its creation were
    // already used up, and what follows belongs to the destruction.
    facade.reset();
    EXPECT_THAT(newLines("20 "),
                ElementsAre("20 StandartPrepareQuotesController destructed", "20 MinCountPrepareController destructed",
                            "20 SliceQuotesLocalStorage destructed", "20 Ortivel2 destroyed"));
}

TEST_F(Factory, TheLogShowsQueriesAndTheirFailures)
{
    const Client client(server.port(), data.path(), {.logger = &logger});
    // Uses up the lines of the creation, so that the comparison below can be exact.
    newLines();
    client->setWeekendCandleMode(static_cast<WeekendCandleMode>(7));
    client->getLatestQuoteDate(kInstrument, nullptr, "x1", nullptr);
    client->getOldestQuoteDate(kInstrument, "", "H1", nullptr);
    client->areQuotesPrepared("", "", 1.5, 0, 3, "m1", nullptr);
    client->executeTask(nullptr, nullptr);

    // Expected twice in a row, because the variant that returns a bool calls the one that returns
    // a status. Both log their arguments, then the status NoQuotes is logged and turned into
    // false.
    const std::string prepared = "10 Ortivel2::areQuotesPrepared this=@ (instrument= priceStream= startDate=1.50000 "
                                 "endDate=0.00000 minCount=3 timeframe=m1)";
    const Texts expected = {
        "10 Ortivel2::setWeekendCandleMode(mode=Unknown) this=@ return NULL",
        "0 Ortivel2::getLatestQuoteDate(instrument=EUR/USD priceStream=NULL timeframe=x1)",
        "40 Ortivel2::getLatestQuoteDate() error=Invalid timeframe tf=x1",
        "10 Ortivel2::getLatestQuoteDate() returns 0.0",
        "10 Ortivel2::getOldestQuoteDate this=@ (instrument=EUR/USD priceStream= timeframe=H1)",
        "40 Ortivel2::getOldestQuoteDate() exception=Default price stream not found for instrument EUR/USD",
        "10 Ortivel2::getOldestQuoteDate() returns 0.0",
        "10 Ortivel2::getOldestQuoteDate() this=@ return 0.0",
        prepared,
        prepared,
        "40 Ortivel2::areQuotesPrepared() error=NULL or empty string in parameters is not allowed",
        "10 Ortivel2::areQuotesPrepared() returns NoQuotes",
        "10 Ortivel2::areQuotesPrepared() returns false",
        "40 Ortivel2::executeTask() error=Task to execution is NULL",
    };
    EXPECT_EQ(newLines(), expected);
}

TEST_F(Factory, TheLogNamesEachTaskWithItsArguments)
{
    const Client client(server.port(), data.path(), {.logger = &logger});
    Recorder recorder;
    const Query query{"H4", 1.5, 2, 3, "X", "Ask"};
    const struct
    {
        Held<Task> task;
        std::string cancellation, name, arguments;
    } cases[] = {
        {hold(client->createUpdateInstrumentsTask(&recorder, nullptr)), "Cancellation", "UpdateInstrumentsTask",
         "t=UpdateInstrumentsTask"},
        {client.createUpdate(nullptr, "X", "Ask"), "Cancellation of", "UpdateQuotesCatalogTask (Instrument=X TF=m1)",
         "Instrument=X PriceStream=Ask TF=m1 t=UpdateQuotesCatalogTask"},
        {client.createPrepare(nullptr, query), "Cancellation", "PrepareQuotesTask (Instrument=X TF=H4)",
         "Instrument=X PriceStream=Ask TF=H4 t=PrepareQuotesTask Start=1.500000 End=2.000000 Count=3 subTasks=3"},
        {client.createReceive(nullptr, query), "Cancellation", "ReceiveBarQuotesTask (Instrument=X TF=H4)",
         "Instrument=X PriceStream=Ask TF=H4 t=ReceiveBarQuotesTask Start=1.500000 End=2.000000 Count=3"},
        {client.createRemove(nullptr, "H4", {2021, 2019}, "X"), "Cancellation", "RemoveQuotesTask (Instrument=X TF=H4)",
         "Instrument=X TF=H4 t=RemoveQuotesTask Years=2 [2021, 2019] subTasks=2"},
        {hold(client->createReceiveTickQuotesTask("X", 1.5, 2, 3, nullptr, nullptr)), "Cancellation",
         "ReceiveTickQuotesTask (Instrument=X)",
         "Instrument=X t=ReceiveTickQuotesTask Start=1.500000 End=2.000000 Count=3"},
    };
    // Each task is canceled right after its start, and reading the log in every round keeps the
    // cases apart.
    for (const auto& c : cases) {
        client->executeTask(c.task.get(), nullptr);
        client->cancelTask(c.task.get());
        const Texts expected = {"20 Execution of " + c.name, "10 EXECUTE this=@ " + c.arguments,
                                "20 " + c.cancellation + ' ' + c.name, "10 CANCEL this=@ " + c.arguments};
        // Other lines may come in between while a task runs, so neither the order nor the absence
        // of further lines is checked.
        EXPECT_THAT(newLines(), testing::IsSupersetOf(expected));
    }
}

/// The position of an operation in the virtual table, counted from 1 after those of IAddRef. In the Itanium ABI, a
/// pointer to a virtual member holds its byte offset in the table.
template <class Member>
int positionOf(Member member)
{
    constexpr int kAddRefSlots = 4;
    std::uintptr_t offset = 0;
    // Copies the first word of the member pointer, where the ABI stores the offset plus 1 for a
    // virtual member. With 8-byte pointers the first operation after the four slots holds 33: 33 /
    // 8 is 4, and 4 - 4 + 1 gives 1.
    std::memcpy(&offset, &member, sizeof offset);
    return static_cast<int>(offset / sizeof(void*)) - kAddRefSlots + 1;
}

template <class... Members>
void expectInOrder(Members... members)
{
    // Positions must run 1, 2, 3 without a gap, so an operation that was inserted, removed or
    // swapped fails from that place on. One added after the last goes unnoticed.
    int expected = 0;
    for (const int position : {positionOf(members)...})
        EXPECT_EQ(position, ++expected);
}

TEST(FacadeInterfaces, KeepEachOperationWhereCompiledClientsLookForIt)
{
    using Text = const char*;
    using I = IOrtivel2;
    // A compiled client calls by position, so a moved operation would make it call another one.
    // The casts choose between the overloads of areQuotesPrepared, each of which has its own slot.
    expectInOrder(&I::setExternalLoaderReceiveMode, &I::getExternalLoaderReceiveMode, &I::setWeekendCandleMode,
                  &I::getWeekendCandleMode, &I::setOpenPriceCandlesMode, &I::getOpenPriceCandlesMode,
                  &I::getRequestCachingMode, &I::areInstrumentsUpdated, &I::isQuotesCatalogUpdated,
                  &I::isQuotesCatalogExpired, &I::getLatestQuoteDate, &I::getOldestQuoteDate,
                  static_cast<bool (I::*)(Text, Text, double, double, int, Text, IError**)>(&I::areQuotesPrepared),
                  static_cast<QuotesPreparedStatus (I::*)(Text, Text, double, double, int, Text, int*, IError**)>(
                      &I::areQuotesPrepared),
                  &I::createUpdateInstrumentsTask, &I::createUpdateQuotesCatalogTask, &I::createPrepareQuotesTask,
                  &I::createReceiveBarQuotesTask, &I::createReceiveTickQuotesTask, &I::createRemoveQuotesTask,
                  &I::executeTask, &I::cancelTask, &I::getInstruments, &I::getBaseTimeframes, &I::getDataSize,
                  &I::setStorageLimit, &I::getStorageLimit, &I::setReceiveTimeProvider, &I::getReceiveTimeProvider);

    using J = IOrtivel;
    // The smaller interface has an order of its own, and its areQuotesPrepared takes one text
    // less.
    expectInOrder(&J::setWeekendCandleMode, &J::getWeekendCandleMode, &J::setOpenPriceCandlesMode,
                  &J::getOpenPriceCandlesMode, &J::areInstrumentsUpdated, &J::isQuotesCatalogUpdated,
                  &J::getLatestQuoteDate, &J::getOldestQuoteDate,
                  static_cast<bool (J::*)(Text, double, double, int, Text, IError**)>(&J::areQuotesPrepared),
                  static_cast<QuotesPreparedStatus (J::*)(Text, double, double, int, Text, int*, IError**)>(
                      &J::areQuotesPrepared),
                  &J::createUpdateInstrumentsTask, &J::createUpdateQuotesCatalogTask, &J::createPrepareQuotesTask,
                  &J::createReceiveBarQuotesTask, &J::createRemoveQuotesTask, &J::executeTask, &J::cancelTask,
                  &J::getInstruments, &J::getBaseTimeframes, &J::getDataSize, &J::setStorageLimit, &J::getStorageLimit);
}

} // namespace
} // namespace ortivel::test
