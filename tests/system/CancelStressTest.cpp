#include "system/FaultTest.h"

#include "support/FakeLoader.h"

#include <future>

namespace ortivel::test {
namespace {

using namespace std::chrono_literals;

constexpr int kTaskKinds = 6;

/// Asks for every line, so that each is formatted, and has no lock that could hide a race.
class DeafLogger final : public TThreadSafeAddRefImpl<zqtool3::ILogger>
{
public:
    void logf(int, const char*, ...) override {}
    void log(int, const char*) override {}
    bool isEnabled(int) override { return true; }
};

/// Stands for a loader, and tells when the facade, which alone holds it, has gone.
class WatchedLoader final : public TThreadSafeAddRefImpl<IQuotesLoader>
{
public:
    explicit WatchedLoader(IQuotesLoader& inner) : inner_(inner) {}
    ~WatchedLoader() override { released_.set_value(); }

    std::future<void> released() { return released_.get_future(); }

    void loadQuotes(LoadQuotesRequest* request) override { inner_.loadQuotes(request); }
    void cancelLoading(LoadQuotesRequest* request) override { inner_.cancelLoading(request); }
    void getTimeframes(IQuotesLoaderTimeframes* timeframes) override { inner_.getTimeframes(timeframes); }

private:
    IQuotesLoader& inner_;
    std::promise<void> released_;
};

struct Job
{
    Recorder recorder;
    /// Whether the task was created without a callback, so that the recorder hears nothing of it.
    bool silent = false;
    Held<Task> task;
};

class CancelStress : public FaultTest
{
protected:
    CancelStress() { server.misbehave(ArchiveServer::kAnyPath, Fault::delay(1ms)); }

    /// Makes the facade, whose loader has the newest week of the market.
    void open()
    {
        loader_.emplace(std::vector<std::string>{"m1", "t1"}, bars,
                        dice.below(3) ? FakeLoader::Answers::OnAnotherThread : FakeLoader::Answers::InsideTheCall);
        const auto loader = hold(new WatchedLoader(*loader_));
        facadeGone = loader->released();
        client.emplace(server.port(), data.path(), ClientOptions{.loader = loader.get(), .logger = &logger_});
        client->setClock(bars.back().date + 6 * kHour);
        facade_ = client->get();
        expectOnlyFailures(client->update(), {});
    }

    /// A task of a random kind, whose callbacks may cancel it or any other. It may have no callback, unless it must
    /// be heard.
    Job& createJob(Dice& own, bool heard = false)
    {
        auto job = std::make_unique<Job>();
        job->silent = !heard && own.below(5) == 0;
        job->task = createTask(job->silent ? nullptr : &job->recorder, own);
        if (!job->task)
            throw std::runtime_error("a task was refused");

        Task* const other = pickTask(own);
        const std::function<void(Task*)> reactions[] = {
            nullptr,
            nullptr,
            [this](Task* self) { facade_->cancelTask(self); },
            [this, other](Task*) { facade_->cancelTask(other); },
        };
        job->recorder.onProgress = onCall(own.below(2) ? 0 : own.below(100), own.pick(reactions));
        job->recorder.onEnd = own.pick(reactions);

        const std::lock_guard lock(mutex_);
        return *jobs_.emplace_back(std::move(job));
    }

    void start(const Job& job) const
    {
        ErrorOut error;
        ASSERT_TRUE(facade_->executeTask(job.task.get(), error)) << error.take();
    }

    /// Starts tasks two at a time, and cancels its own and those of other threads, started or not.
    void startAndCancel(Dice own, int pairs)
    {
        for (; pairs > 0; --pairs) {
            Job* const jobs[] = {&createJob(own), &createJob(own)};
            for (const Job* job : jobs)
                start(*job);
            for (const Job* job : jobs) {
                facade_->cancelTask(pickTask(own));
                if (own.below(2) == 0)
                    continue;
                own.dawdle(own.below(2) ? 100us : 5ms);
                facade_->cancelTask(job->task.get());
                EXPECT_TRUE(job->silent || job->recorder.report().ends.size() == 1)
                    << "a cancel returned before the end notice";
            }
            // A cancel returns when the run has ended, also when nobody hears of it.
            for (const Job* job : jobs) {
                if (job->silent)
                    facade_->cancelTask(job->task.get());
                else
                    job->recorder.waitForEnd();
            }
        }
    }

    /// Leaves tasks of all kinds running, queued and waiting for the cache.
    void startCrowd()
    {
        std::vector<Job*> crowd(3 * kTaskKinds);
        std::ranges::generate(crowd, [this] { return &createJob(dice); });
        for (const Job* job : crowd)
            start(*job);
        dice.dawdle(dice.below(2) ? 200us : 10ms);
    }

    /// Call it when the facade has gone.
    void expectOneEndNoticeEach()
    {
        // Waits for the loader's threads, so that a late call of theirs is on record.
        loader_.reset();
        for (const auto& job : std::exchange(jobs_, {})) {
            SCOPED_TRACE(testing::Message() << "task type " << job->task->getType());
            if (job->silent)
                continue;
            const Report report = job->recorder.report();
            expectOnlyFailures(report, {});
            if (job->task->getType() == TaskType::ReceiveBarQuotes)
                expectNoWrongCandle(report);
        }
    }

    ArchiveServer server{site.path()};
    std::optional<Client> client;
    std::future<void> facadeGone;

private:
    static std::function<void(Task*)> onCall(int index, std::function<void(Task*)> reaction)
    {
        return [left = std::make_shared<std::atomic<int>>(index), reaction = std::move(reaction)](Task* task) {
            if (left->fetch_sub(1, std::memory_order_relaxed) == 0 && reaction)
                reaction(task);
        };
    }

    /// Without a callback, a task of a kind that needs one becomes a receive task.
    Held<Task> createTask(Recorder* callback, Dice& own) const
    {
        const Query weeks = someWeeks(own, 1 + own.below(4));
        const Query counts[] = {{"m1", 0, weeks.end, 500}, {"m1", 0, 0, 1000}};
        const Query queries[] = {weeks, everything("m1"), counts[0], counts[1]};
        switch (own.below(kTaskKinds)) {
        case TaskType::UpdateInstruments:
            if (!callback)
                break;
            return hold(facade_->createUpdateInstrumentsTask(callback, nullptr));
        case TaskType::UpdateQuotesCatalog:
            return client->createUpdate(callback);
        case TaskType::PrepareQuotes:
            return client->createPrepare(callback, callback ? own.pick(queries) : own.pick(counts));
        case TaskType::RemoveQuotes:
            return client->createRemove(callback, "m1", {2020 - own.below(2), 2021});
        case TaskType::ReceiveTickQuotes:
            return hold(
                facade_->createReceiveTickQuotesTask(kInstrument, weeks.start, weeks.end, 0, callback, nullptr));
        default:
            break;
        }
        return client->createReceive(callback, own.pick(queries));
    }

    /// One of the newest, which are likely to be running; null when there is none yet.
    Task* pickTask(Dice& own)
    {
        constexpr std::size_t kNewest = 8;
        const std::size_t age = own.below(kNewest);
        const std::lock_guard lock(mutex_);
        return age < jobs_.size() ? jobs_.rbegin()[age]->task.get() : nullptr;
    }

    /// A facade that is released from a callback may let go of it after the test.
    static inline DeafLogger& logger_ = *new DeafLogger;
    std::optional<FakeLoader> loader_;
    /// Callbacks use it also while the last release is waiting for them.
    IOrtivel2* facade_ = nullptr;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> jobs_;
};

TEST_F(CancelStress, EveryTaskEndsOnceHoweverItIsCancelled)
{
    constexpr int kThreads = 4;
    constexpr int kPairs = 40;
    open();
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([this, own = dice.split()] { startAndCancel(own, kPairs); });
    threads.clear();

    expectRecovery(*client);
    client.reset();
    expectOneEndNoticeEach();
}

constexpr int kReleases = 6;

TEST_F(CancelStress, TheLastReleaseReturnsAfterEveryEndNotice)
{
    for (int i = 0; i < kReleases; ++i) {
        open();
        startCrowd();
        client.reset();
        ASSERT_EQ(facadeGone.wait_for(0s), std::future_status::ready);
        expectOneEndNoticeEach();
    }
    expectRecovery(Client(server.port(), data.path()));
}

TEST_F(CancelStress, ACallbackMayMakeTheLastRelease)
{
    for (int i = 0; i < kReleases; ++i) {
        open();
        Job& releaser = createJob(dice, true);
        std::atomic<bool> released{false};
        releaser.recorder.onEnd = [&](Task*) {
            if (!released.exchange(true))
                client->release();
        };
        if (dice.below(2) == 0)
            releaser.recorder.onProgress = releaser.recorder.onEnd;
        startCrowd();
        start(releaser);
        facadeGone.wait();
        expectOneEndNoticeEach();
    }
    expectRecovery(Client(server.port(), data.path()));
}

} // namespace
} // namespace ortivel::test
