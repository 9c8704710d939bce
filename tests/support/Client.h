/*
 * Turns the facade's tasks into blocking calls that return a Report. The create methods make a
 * task and leave its execution to the caller, while update(), prepare(), receive() and remove()
 * pass a matching create call to run(), which executes the task and waits until its Recorder has
 * seen the end. A refusal at either step becomes a Report built from the error.
 */
#pragma once

#include "support/ArchiveServer.h"
#include "support/Recorder.h"

#include <stdexcept>

namespace ortivel::test {

constexpr const char* kInstrument = "EUR/USD";
constexpr const char* kStream = "Bid";

/// The arguments of a prepare or a receive task.
struct Query
{
    // This and the other fields go to the facade as they are; nothing here checks them.
    std::string period;
    double start = 0;
    double end = 0;
    int count = 0;
    std::string instrument = kInstrument;
    std::string priceStream{};
};

struct ClientOptions
{
    int dayOffset = 0;
    int weekOffset = 0;
    IQuotesLoader* loader = nullptr;
    zqtool3::ILogger* logger = nullptr;
    const char* protocol = "http";
};

/// A facade for an archive on loopback, with a blocking call for each kind of task. A task that is refused has a report
/// with the failure and no end.
class Client
{
public:
    // Throws the factory's error text when no facade comes back, so a constructed Client starts
    // out with one.
    Client(int port, const std::string& dataPath, const ClientOptions& options = {})
    {
        ErrorOut error;
        facade_ =
            hold(OrtivelFactory2::create(options.protocol, ArchiveServer::kHost, port, dataPath.c_str(), options.loader,
                                         options.logger, error, options.dayOffset, options.weekOffset));
        if (!facade_)
            throw std::runtime_error(error.take().text);
    }

    // Null after release(). The task calls must not be used then either, as they go through
    // facade_.
    IOrtivel2* get() const { return facade_.get(); }
    IOrtivel2* operator->() const { return facade_.get(); }

    /// Drops the last reference.
    void release() { facade_.reset(); }

    /// Makes bar tasks believe that it is this UTC time.
    void setClock(double now) const { facade_->setReceiveTimeProvider(hold(new FixedClock(now)).get()); }

    // The task is not started here. An empty result means that the facade made none, and run()
    // then takes the reason from `error`.
    Held<IUpdateQuotesCatalogTask2> createUpdate(Recorder* callback, const std::string& instrument = kInstrument,
                                                 const std::string& priceStream = "", IError** error = nullptr) const
    {
        return hold(
            facade_->createUpdateQuotesCatalogTask(instrument.c_str(), priceStream.c_str(), "m1", callback, error));
    }

    Held<IPrepareQuotesTask2> createPrepare(Recorder* callback, const Query& q, IError** error = nullptr) const
    {
        return hold(facade_->createPrepareQuotesTask(q.instrument.c_str(), q.priceStream.c_str(), q.start, q.end,
                                                     q.count, q.period.c_str(), callback, error));
    }

    Held<IReceiveBarQuotesTask2> createReceive(Recorder* callback, const Query& q, IError** error = nullptr) const
    {
        return hold(facade_->createReceiveBarQuotesTask(q.instrument.c_str(), q.priceStream.c_str(), q.start, q.end,
                                                        q.count, q.period.c_str(), callback, error));
    }

    Held<IRemoveQuotesTask> createRemove(Recorder* callback, const char* period, const std::vector<int>& years,
                                         const std::string& instrument = kInstrument, IError** error = nullptr) const
    {
        auto task = hold(facade_->createRemoveQuotesTask(instrument.c_str(), period, callback, error));
        // Without a task the loop runs over an empty list, and the empty result goes back for
        // run() to report.
        for (const int year : task ? years : std::vector<int>{})
            task->addYear(year);
        return task;
    }

    /// Updates both catalogs.
    Report update(const std::string& instrument = kInstrument, const std::string& priceStream = "") const
    {
        return run(
            [&](Recorder* callback, IError** error) { return createUpdate(callback, instrument, priceStream, error); });
    }

    Report prepare(const Query& query) const
    {
        return run([&](Recorder* callback, IError** error) { return createPrepare(callback, query, error); });
    }

    Report receive(const Query& query) const
    {
        return run([&](Recorder* callback, IError** error) { return createReceive(callback, query, error); });
    }

    Report remove(const char* period, const std::vector<int>& years, const std::string& instrument = kInstrument) const
    {
        return run([&](Recorder* callback, IError** error) {
            return createRemove(callback, period, years, instrument, error);
        });
    }

    // Asks the facade directly, without a task or a Recorder, so it does not pass through run().
    QuotesPreparedStatus status(const Query& q, int* estimate = nullptr, IError** error = nullptr) const
    {
        return facade_->areQuotesPrepared(q.instrument.c_str(), q.priceStream.c_str(), q.start, q.end, q.count,
                                          q.period.c_str(), estimate, error);
    }

    /// Runs the task that `create(callback, error)` makes.
    template <class Create>
    Report run(Create create) const
    {
        // The task gets a bare pointer to this local object, so once execution has started, run()
        // must not return before waitForEnd() does. It is declared before the task so that the
        // task's reference here goes first.
        Recorder recorder;
        ErrorOut error;
        const auto task = create(&recorder, error);
        // One error slot serves both steps, because executeTask() is reached only when there is a
        // task.
        if (task && facade_->executeTask(task.get(), error))
            return recorder.waitForEnd();
        Report refused;
        refused.failures.push_back(error.take());
        return refused;
    }

private:
    // Its time stands still. The value is const, so threads can read it without a lock, and moving
    // the clock takes another setClock() with a new object.
    class FixedClock final : public TThreadSafeAddRefImpl<IReceiveTimeProvider>
    {
    public:
        explicit FixedClock(double now) : now_(now) {}
        double getCurrentTime() override { return now_; }

    private:
        const double now_;
    };

    Held<IOrtivel2> facade_;
};

} // namespace ortivel::test
