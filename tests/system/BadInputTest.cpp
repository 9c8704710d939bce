/*
 * Feeds the facade bad or extreme input and checks that each case ends in the expected answer. The
 * fixture wraps the facade's operations as Call objects with one signature, where true means that
 * something other than the failure result came back. expectRefused() then puts one set of
 * arguments through a list of them and compares code and text. Input that is only noticed while a
 * task runs goes through the client's helpers, which give a report. The last tests pass task
 * objects that the library did not make.
 */
#include "system/CacheTest.h"

#include <climits>

namespace ortivel::test {

// Stays outside the unnamed namespace: declared inside, it would name a different function with
// internal linkage.
Task* createTaskWithoutRtti();

namespace {

using namespace std::chrono_literals;
using testing::AnyOf;

constexpr const char* kEmptyText = "NULL or empty string in parameters is not allowed";

// The defaults are valid, with 0 for an open side or no count, so a test names just the member it
// spoils.
struct Arguments
{
    const char* instrument = kInstrument;
    const char* period = "m1";
    double start = 0;
    double end = 0;
    int count = 0;
};

class BadInput : public CacheTest
{
protected:
    /// Answers whether the facade gave anything but its failure result.
    using Call = std::function<bool(const Arguments&, IError**)>;

    // Runs as the initializer of `client`, when the base fixture is already complete. The same
    // six-hourly walk serves as H1 and as D1 data, and all of it is published before the client
    // connects.
    Client connectToSmallArchive()
    {
        const ArchiveBars walk = randomWalk(monday(1), monday(2), {.step = 6h});
        archive.addBars(kInstrument, kStream, "H1", walk).addBars(kInstrument, kStream, "D1", walk);
        publishWeeks(1);
        return connect();
    }

    static void expectRefused(const std::vector<Call>& calls, const Arguments& arguments, int code,
                              const std::string& text)
    {
        for (const Call& call : calls) {
            // The index comes from the element's address, so `call` must stay a reference into the
            // vector; a copy would make the subtraction meaningless.
            SCOPED_TRACE(testing::Message() << "call " << &call - calls.data());
            // A caller may pass no place for the error, and must get the same refusal.
            EXPECT_FALSE(call(arguments, nullptr));
            ErrorOut error;
            EXPECT_FALSE(call(arguments, error));
            EXPECT_THAT(error.take(), isFailure(code, text));
        }
    }

    // Declared before `client`, so it is destroyed after it; tasks are given its address.
    Recorder recorder;
    const Client client = connectToSmallArchive();

    using A = const Arguments&;
    // These wrappers name no stream, some with an empty text and some with null, so both forms are
    // covered.
    const Call updated = [&](A a, IError** e) { return client->isQuotesCatalogUpdated(a.instrument, "", a.period, e); };
    // Negated, because the failure result of this operation is true: a catalog that cannot be
    // checked counts as expired.
    const Call fresh = [&](A a, IError** e) { return !client->isQuotesCatalogExpired(a.instrument, "", a.period, e); };
    const Call oldest = [&](A a, IError** e) { return client->getOldestQuoteDate(a.instrument, "", a.period, e) != 0; };
    const Call latest = [&](A a, IError** e) { return client->getLatestQuoteDate(a.instrument, "", a.period, e) != 0; };
    // Here `count` carries the year.
    const Call size = [&](A a, IError** e) { return client->getDataSize(a.instrument, a.period, a.count, e) != 0; };
    const Call prepared = [&](A a, IError** e) {
        return client->areQuotesPrepared(a.instrument, nullptr, a.start, a.end, a.count, a.period, e);
    };
    const Call status = [&](A a, IError** e) {
        return client->areQuotesPrepared(a.instrument, "", a.start, a.end, a.count, a.period, nullptr, e) != NoQuotes;
    };
    // The temporary from hold() releases the task once its presence has been turned into a bool.
    const Call update = [&](A a, IError** e) {
        return !!hold(client->createUpdateQuotesCatalogTask(a.instrument, nullptr, a.period, &recorder, e));
    };
    const Call prepare = [&](A a, IError** e) {
        return !!hold(
            client->createPrepareQuotesTask(a.instrument, "", a.start, a.end, a.count, a.period, &recorder, e));
    };
    // Passes no callback, and still the refusals expected below are about the argument under test.
    const Call bars = [&](A a, IError** e) {
        return !!hold(
            client->createReceiveBarQuotesTask(a.instrument, "", a.start, a.end, a.count, a.period, nullptr, e));
    };
    const Call ticks = [&](A a, IError** e) {
        return !!hold(client->createReceiveTickQuotesTask(a.instrument, a.start, a.end, a.count, &recorder, e));
    };
    const Call remove = [&](A a, IError** e) {
        return !!hold(client->createRemoveQuotesTask(a.instrument, a.period, &recorder, e));
    };
};

TEST_F(BadInput, NullAndEmptyTexts)
{
    const std::vector<Call> calls = {updated, fresh,  oldest,  latest, size,  prepared,
                                     status,  update, prepare, bars,   remove};
    // The cast gives both elements the type const char*; a bare nullptr next to "" would leave the
    // list without a common type.
    for (const char* nothing : {static_cast<const char*>(nullptr), ""}) {
        expectRefused(calls, {.instrument = nothing}, ErrorCode::General, kEmptyText);
        expectRefused(calls, {.period = nothing}, ErrorCode::General, kEmptyText);
        // Apart from the others, as a tick task takes no period.
        expectRefused({ticks}, {.instrument = nothing}, ErrorCode::General, kEmptyText);
    }
}

TEST_F(BadInput, MissingCallbacks)
{
    expectRefused({[&](A, IError** e) { return !!hold(client->createUpdateInstrumentsTask(nullptr, e)); },
                   [&](A, IError** e) { return !!client.createPrepare(nullptr, weeks(1, 1), e); }},
                  {}, ErrorCode::General, kEmptyText);
}

TEST_F(BadInput, Periods)
{
    // Covers an unknown letter, a missing, zero or negative number, and one of twenty digits that
    // overflows 64 bits. "%s%n" must come back literally, which fails if the text is ever used as
    // a format string.
    for (const char* period : {"x5", "m", "m0", "m7", "H24", "m-1", "t2", "D99999999999999999999", "%s%n"}) {
        SCOPED_TRACE(period);
        const std::string text = std::string("Invalid timeframe tf=") + period;
        expectRefused({oldest, latest, size}, {.period = period}, ErrorCode::General, text);
        // The refusal must be the same with an open start and with a given one. These operations
        // report InvalidArgument where those above report General.
        for (const double start : {0.0, monday(1)})
            expectRefused({prepared, status, prepare, bars}, {.period = period, .start = start},
                          ErrorCode::InvalidArgument, text);
        EXPECT_THAT(client.remove(period, {2024}), failedWith(ErrorCode::General, text));
    }
    // "t1" gets a shorter text, which does not repeat the period.
    for (const double start : {0.0, monday(1)})
        expectRefused({prepare}, {.period = "t1", .start = start}, ErrorCode::InvalidArgument, "Invalid timeframe");
}

TEST_F(BadInput, DatesAndYears)
{
    const char* const reversed = "Start date is greater than end date.";
    for (const int count : {0, 5}) {
        // The first end equals no later Monday but lies before the start, and the second equals
        // the start: an empty range is refused here as well. For bars, below, only the earlier end
        // is checked.
        for (const double end : {monday(1), monday(2)})
            expectRefused({prepared, status, prepare}, {.start = monday(2), .end = end, .count = count},
                          ErrorCode::InvalidArgument, reversed);
        expectRefused({bars}, {.start = monday(2), .end = monday(1), .count = count}, ErrorCode::InvalidArgument,
                      reversed);
        // Dates count days, with 2000-01-01 as 36526. The last day of the year 9999 is 2958465, so
        // 3e6 is just past the calendar, while NaN and the infinities also defeat plain
        // comparisons or conversions to integers.
        for (const double date : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 3e6, -1e6}) {
            for (const Arguments& arguments : {Arguments{.start = date, .count = count}, {.end = date, .count = count}})
                expectRefused({prepared, status, prepare, bars, ticks}, arguments, ErrorCode::InvalidArgument,
                              "Invalid date format");
        }
    }
    // 65536 + 2024 would become 2024 if cut to 16 bits, so it shows whether the range is checked
    // before the year is narrowed.
    for (const int year : {INT_MIN, -1, 10000, 65536 + 2024, INT_MAX}) {
        const std::string text = "Invalid year = " + std::to_string(year);
        for (const char* period : {"m1", "H1"}) {
            expectRefused({size}, {.period = period, .count = year}, ErrorCode::General, text);
            EXPECT_THAT(client.remove(period, {year}), failedWith(ErrorCode::InvalidArgument, text));
        }
    }
}

TEST_F(BadInput, InstrumentsThatTheArchiveDoesNotHave)
{
    // Names with a meaning for file paths, SQL and format strings or URLs, one of them very long.
    // They must be treated as plain unknown names, and the check after the loop shows that they
    // left no files.
    for (const std::string& name : Texts{"../../..", "x'; DROP TABLE quotes_catalog; --", std::string(10'000, '%')}) {
        const char* const text = "Default price stream not found";
        expectRefused({updated, oldest, latest, prepared}, {.instrument = name.c_str()}, ErrorCode::General, text);
        // One query by date range and one by count.
        for (const Query& query : {Query{"m1", monday(1), 0, 0, name}, {"m1", 0, 0, 5, name}}) {
            EXPECT_THAT(client.prepare(query), failedWith(ErrorCode::General, text));
            EXPECT_THAT(client.receive(query), failedWith(ErrorCode::General, text));
        }
        EXPECT_THAT(client.update(name), failedWith(ErrorCode::General, text));
        // A known instrument with an unknown stream has its own text.
        EXPECT_THAT(client.update(kInstrument, name), failedWith(ErrorCode::General, "PriceStream not found"));
        // Removing what was never stored is a success, not an error.
        EXPECT_THAT(client.remove("m1", {2024}, name), succeeded());
    }
    EXPECT_THAT(files(), testing::IsEmpty());
}

TEST_F(BadInput, TheEdgesOfTheCalendarAndOfTheIntegersEndInAnAnswer)
{
    const double lastDay = at("9999-12-31 23:59:59");
    // The period is filled in by the loop. As exactly 0 leaves a side open, 1e-9 stands in for the
    // earliest given date: it is a set value, yet rounds to second 0. From the last day, adding a
    // candle's length leaves the calendar, and the extreme counts overflow if they are added to or
    // negated.
    const Query shapes[] = {{"", 1e-9, lastDay},      {"", lastDay}, {"", 0, lastDay, INT_MAX},
                            {"", 0, 1e-6, 1},         {"", 1e-9, 2}, {"", -600'000, -5, INT_MIN},
                            {"", lastDay, 0, INT_MAX}};
    // Used as both day and week offset. With six periods and seven shapes this makes 168
    // combinations.
    for (const int offset : {0, -23, INT_MIN, INT_MAX}) {
        const Client extreme(server.port(), data.path(), {offset, offset});
        hold(extreme->getInstruments("", nullptr));
        for (const char* period : {"m30", "D1", "D365", "W1", "W51", "M6"}) {
            extreme->getLatestQuoteDate(kInstrument, "", period, nullptr);
            for (Query query : shapes) {
                query.period = period;
                SCOPED_TRACE(testing::Message() << period << ' ' << query.start << ' ' << query.end << ' ' << offset);
                // The answer itself is not compared; the call just has to return.
                extreme.status(query);
                EXPECT_THAT(extreme.prepare(query), succeeded());
                // Preparing must succeed for every shape, but receiving may also refuse the range
                // as an invalid argument.
                EXPECT_THAT(extreme.receive(query), AnyOf(succeeded(), failedWith(ErrorCode::InvalidArgument)));
            }
        }
    }
}

TEST_F(BadInput, AWeekendModeThatDoesNotExistFailsTheTask)
{
    // The setter cannot report an error, so the bad mode only shows when it is used. A task then
    // ends as completed and still carries the failure, so both are checked.
    client->setWeekendCandleMode(static_cast<WeekendCandleMode>(7));
    expectRefused({status}, {}, ErrorCode::General, "");
    EXPECT_THAT(client.prepare({"m1"}), testing::AllOf(endedAs(End::Completed), failedWith(ErrorCode::General)));
}

/// Claims any type, and is none.
class ForeignTask final : public TThreadSafeAddRefImpl<Task>
{
public:
    explicit ForeignTask(int type) : type_(type) {}
    int getType() override { return type_; }

private:
    const int type_;
};

/// Has the right interface, but not the library's class behind it.
class ForeignRemoval final : public TThreadSafeAddRefImpl<IRemoveQuotesTask>
{
public:
    int getType() override { return TaskType::RemoveQuotes; }
    const char* getInstrument() override { return nullptr; }
    const char* getTimeframe() override { return nullptr; }
    IRemoveQuotesCallback* getCallback() override { return nullptr; }
    void addYear(int /*year*/) override {}
    int getYear(int /*index*/) override { return 2024; }
    int getYearCount() override { return 1; }
    int getSubTaskCount() override { return 1; }
};

class ForeignUpdate final : public TThreadSafeAddRefImpl<IUpdateInstrumentsTask>
{
public:
    int getType() override { return TaskType::UpdateInstruments; }
    IUpdateInstrumentsCallback* getCallback() override { return nullptr; }
};

TEST_F(BadInput, TasksThatAreNotTheLibrarys)
{
    const auto expectRefusedTask = [&](Task* task, const char* text) {
        expectRefused({[&](A, IError** e) { return client->executeTask(task, e); }}, {}, ErrorCode::General, text);
        // Cancelling the same object must do no harm either, although it was never started.
        client->cancelTask(task);
    };
    expectRefusedTask(nullptr, "Task to execution is NULL");
    // Goes one below and one above the range, so numbers that belong to no type are tried too. The
    // temporary holder keeps the object alive until the whole call has returned.
    for (int type = -1; type <= TaskType::ReceiveTickQuotes + 1; ++type)
        expectRefusedTask(hold(new ForeignTask(type)).get(), "unexpected task type");
    expectRefusedTask(hold(new ForeignRemoval).get(), "unexpected task type");
    expectRefusedTask(hold(new ForeignUpdate).get(), "unexpected task type");
#ifndef __SANITIZE_ADDRESS__ // That build also checks every virtual call, by the type information that this one lacks.
    expectRefusedTask(hold(createTaskWithoutRtti()).get(), "unexpected task type");
#endif
}

} // namespace
} // namespace ortivel::test
