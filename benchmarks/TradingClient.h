#pragma once

#include "History.h"

#include "support/Client.h"

#include <future>

namespace ortivel::benchmarks {

/// A figure counts only when the work behind it was done.
inline void requireCount(std::int64_t actual, std::int64_t expected, const std::string& what)
{
    if (actual != expected)
        throw std::runtime_error(std::to_string(actual) + ' ' + what + " instead of " + std::to_string(expected));
}

/// A client as the benchmarks drive it. Each call blocks until its task has ended, and throws unless all went well.
class TradingClient
{
public:
    TradingClient(int port, const std::string& dataPath) : client_(port, dataPath) {}

    void updateCatalogs() const { requireSuccess(client_.update()); }

    /// Returns the number of slices that it had to download.
    int prepare(History history) const
    {
        return requireSuccess(client_.prepare({"m1", history.firstBar(), History::lastBar()})).steps;
    }

    void prepareAnew(History history) const { requireCount(prepare(history), history.weeks, "slices"); }

    void receive(History history, int minutesEach) const
    {
        receive(minutesEach, history.firstBar(), History::lastBar(), 0, history.candles(minutesEach));
    }

    void receiveNewest(int count, int minutesEach) const { receive(minutesEach, 0, 0, count, count); }

private:
    /// Uses every value of every candle, and does no more.
    class Consumer final : public TThreadSafeAddRefImpl<IReceiveBarQuotesCallback>
    {
    public:
        /// The number of candles, once the task has completed.
        int wait() { return done_.get_future().get(); }

        void onBar(IReceiveBarQuotesTask*, double date, double open1, double high1, double low1, double close1,
                   double volume1, double open2, double high2, double low2, double close2, double volume2) override
        {
            ++count_;
            sum_ += date + (open1 + high1 + low1 + close1 + volume1) + (open2 + high2 + low2 + close2 + volume2);
        }

        void onTaskCompleted(IReceiveBarQuotesTask*, double, double) override { done_.set_value(count_); }
        void onTaskCanceled(IReceiveBarQuotesTask*) override { fail("cancelled"); }
        void onTaskFailed(IReceiveBarQuotesTask*, IError* error) override { fail(error->getText()); }

    private:
        void fail(const char* cause) { done_.set_exception(std::make_exception_ptr(std::runtime_error(cause))); }

        std::promise<int> done_;
        int count_ = 0;
        double sum_ = 0;
    };

    static test::Report requireSuccess(test::Report report)
    {
        if (!report.succeeded())
            throw std::runtime_error(report.failures.empty() ? "cancelled" : report.failures.front().text);
        return report;
    }

    void receive(int minutesEach, double start, double end, int count, int expected) const
    {
        const std::string period = 'm' + std::to_string(minutesEach);
        const auto consumer = test::hold(new Consumer);
        test::ErrorOut error;
        const auto task = test::hold(client_->createReceiveBarQuotesTask(test::kInstrument, test::kStream, start, end,
                                                                         count, period.c_str(), consumer.get(), error));
        if (!task || !client_->executeTask(task.get(), error))
            throw std::runtime_error(error.take().text);
        requireCount(consumer->wait(), expected, "candles");
    }

    test::Client client_;
};

} // namespace ortivel::benchmarks
