// Prints the newest candles that a price archive has for an instrument.
//
//     candles HOST PORT INSTRUMENT PERIOD [DATA-PATH]

#include <ortivel/ortivel.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

using namespace ortivel;

namespace {

// The trading day starts at 17:00 New York time, and the week on Sunday.
constexpr int kDayOffsetHours = -7;
constexpr int kWeekOffsetDays = 0;

constexpr const char* kDefaultStream = "";
constexpr const char* kDefaultDataPath = "quotes-cache";
constexpr double kNoDate = 0;
constexpr int kCandlesToPrepare = 1000;
constexpr int kCandlesToPrint = 12;

/// Whatever the library returns carries one reference, which is ours to release.
struct Release
{
    void operator()(IAddRef* object) const { object->release(); }
};

template <class T>
using Owned = std::unique_ptr<T, Release>;

/// Makes a call that takes an IError** last, and throws if it stored an error.
template <class Call>
auto check(Call call)
{
    IError* stored = nullptr;
    const auto result = call(&stored);
    if (const Owned<IError> error{stored})
        throw std::runtime_error(error->getText());
    return result;
}

/// What our callbacks share: a reference count, and an end that another thread can wait for. The library gives a
/// started task exactly one end notice, on a thread of its own.
template <class Callback>
class Waitable : public TThreadSafeAddRefImpl<Callback>
{
public:
    /// Starts the task, which it takes over, and returns after its end. Throws if it failed.
    void run(IOrtivel2& history, Task* created)
    {
        const Owned<Task> task(created);
        std::future<void> ended = ended_.get_future();
        check([&](IError** error) { return history.executeTask(task.get(), error); });
        ended.wait();
        if (failed_)
            throw std::runtime_error(failure_);
    }

protected:
    /// Keeps the first failure. An error is only lent to a callback, so its text is copied.
    void fail(const char* text)
    {
        if (!failed_.exchange(true))
            failure_ = text;
    }

    void end(const char* failure = nullptr)
    {
        if (failure)
            fail(failure);
        ended_.set_value();
    }

private:
    std::promise<void> ended_;
    std::atomic<bool> failed_{false};
    std::string failure_;
};

class Update final : public Waitable<IUpdateQuotesCatalogCallback>
{
    void onTaskCompleted(IUpdateQuotesCatalogTask*) override { end(); }
    void onTaskCanceled(IUpdateQuotesCatalogTask*) override { end("canceled"); }
    void onTaskFailed(IUpdateQuotesCatalogTask*, IError* error) override { end(error->getText()); }
};

/// A prepare task completes even after a step has failed, so the steps are where to look for errors.
class Progress final : public Waitable<IPrepareQuotesCallback>
{
    void onSubTaskCompleted(IPrepareQuotesTask* task, IError* error) override
    {
        constexpr int kMarks = 40;
        const int done = ++steps_;
        if (error)
            fail(error->getText());
        else if (done * kMarks % task->getSubTaskCount() < kMarks)
            std::fputc('#', stderr);
    }

    void onTaskCompleted(IPrepareQuotesTask*) override { end(); }
    void onTaskCanceled(IPrepareQuotesTask*) override { end("canceled"); }

    std::atomic<int> steps_{0};
};

/// Dates count days since 1899-12-30.
std::string toText(double date)
{
    constexpr double kDaysTo1970 = 25569;
    constexpr double kSecondsPerDay = 86400;
    const std::time_t seconds = std::llround((date - kDaysTo1970) * kSecondsPerDay);
    std::tm fields{};
    char text[sizeof "Mon 2024-01-02 13:30"];
    return {text, std::strftime(text, sizeof text, "%a %F %R", gmtime_r(&seconds, &fields))};
}

class Table final : public Waitable<IReceiveBarQuotesCallback>
{
    void onBar(IReceiveBarQuotesTask*, double date, double open, double high, double low, double close, double volume,
               double, double, double, double, double) override
    {
        std::printf("%s %11.5f %11.5f %11.5f %11.5f %9.0f\n", toText(date).c_str(), open, high, low, close, volume);
    }

    void onTaskCompleted(IReceiveBarQuotesTask*, double, double) override { end(); }
    void onTaskCanceled(IReceiveBarQuotesTask*) override { end("canceled"); }
    void onTaskFailed(IReceiveBarQuotesTask*, IError* error) override { end(error->getText()); }
};

void printCandles(IOrtivel2& history, const char* instrument, const char* period)
{
    std::fputs("Updating the catalogs\n", stderr);
    const Owned<Update> update(new Update);
    update->run(history, check([&](IError** error) {
                    return history.createUpdateQuotesCatalogTask(instrument, kDefaultStream, period, update.get(),
                                                                 error);
                }));

    std::fputs("Preparing ", stderr);
    const Owned<Progress> progress(new Progress);
    progress->run(history, check([&](IError** error) {
                      return history.createPrepareQuotesTask(instrument, kDefaultStream, kNoDate, kNoDate,
                                                             kCandlesToPrepare, period, progress.get(), error);
                  }));
    std::fputs("\n\n", stderr);

    std::printf("%-9s %-10s %11s %11s %11s %11s %9s\n", instrument, period, "open", "high", "low", "close", "volume");
    const Owned<Table> table(new Table);
    table->run(history, check([&](IError** error) {
                   return history.createReceiveBarQuotesTask(instrument, kDefaultStream, kNoDate, kNoDate,
                                                             kCandlesToPrint, period, table.get(), error);
               }));
}

/// The places of the arguments on the command line.
enum Argument
{
    Host = 1,
    Port,
    Instrument,
    Period,
    DataPath,
    ArgumentCount,
};

} // namespace

int main(int argc, char** argv)
try {
    // Without its optional last argument the command line ends just before it.
    const bool hasDataPath = argc == ArgumentCount;
    if (!hasDataPath && argc != DataPath)
        throw std::invalid_argument("usage: candles HOST PORT INSTRUMENT PERIOD [DATA-PATH]");
    constexpr int kHttpsPort = 443;
    const int port = std::stoi(argv[Port]);
    const char* const dataPath = hasDataPath ? argv[DataPath] : kDefaultDataPath;

    const Owned<IOrtivel2> history(check([&](IError** error) {
        return OrtivelFactory2::create(port == kHttpsPort ? "https" : "http", argv[Host], port, dataPath,
                                       /*loader=*/nullptr, /*logger=*/nullptr, error, kDayOffsetHours, kWeekOffsetDays);
    }));
    printCandles(*history, argv[Instrument], argv[Period]);
    return 0;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "\n%s\n", failure.what());
    return 1;
}
