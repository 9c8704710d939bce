#pragma once

#include "Common/Http/HttpError.h"
#include "Common/Tasks/TaskRun.h"
#include "QuotesCatalog/Updaters/QuotesCatalogLoader.h"

namespace ortivel {

/// The name of both kinds of catalog on the server.
constexpr const char* kCatalogFileName = "catalog.xml";

/// The run of a task that downloads one catalog and stores it.
///
/// It may be a phase of another run. Then it begins cancelled if that one already is, and whatever it calls counts as
/// inside that one too, so that a cancel from there does not wait for itself.
///
/// Once the download has started, only the download's end notice ends the run; so RunningTasks keeps it alive for as
/// long as the HTTP session may call it.
template <class TaskT, class CallbackT>
class CatalogDownloadRun : public TypedTaskRun<TaskT, CallbackT>, private ILoadQuotesCatalogCallback
{
protected:
    /// `whenMissing` is the code that the task fails with when the server has no such catalog.
    CatalogDownloadRun(TaskT& task, TaskRun* phaseOf, IQuotesCatalogLoader& loader, ErrorCode::Value whenMissing,
                       LoggerDecorator& logger)
        : TypedTaskRun<TaskT, CallbackT>(task, logger, TaskRun::OwnCancel::ReportedAtEnd), phaseOf_(retain(phaseOf)),
          loader_(loader), whenMissing_(whenMissing)
    {}

    /// The start of the work. Its last act is download() or end().
    virtual void begin() = 0;

    /// Parses and stores the catalog, on a thread of the HTTP session; false when a cancel stopped it. What it
    /// throws fails the task.
    virtual bool store(std::string_view text) = 0;

    void download(std::string url) { loader_.load(request_, std::move(url)); }

private:
    void execute() final
    {
        // A later cancel of the outer run finds this one among the running.
        if (phaseOf_ && phaseOf_->isCanceled())
            this->interrupt();
        try {
            begin();
        } catch (...) {
            // A wait that the cancel cut short is no failure to start.
            if (!this->isCanceled())
                throw;
            this->end(TaskRun::Outcome::Canceled);
        }
    }

    void onInterrupt() final { loader_.cancel(request_); }

    void onCatalogLoaded(std::string text) noexcept final
    {
        finish([&] {
            const bool isStored = !this->isCanceled() && store(text);
            this->end(isStored ? TaskRun::Outcome::Completed : TaskRun::Outcome::Canceled);
        });
    }

    void onCatalogLoadFailed(const netcourier::IError& error) noexcept final
    {
        finish([&] { this->fail(createHttpError(error, whenMissing_)); });
    }

    void onCatalogLoadCanceled() noexcept final
    {
        finish([&] { this->end(TaskRun::Outcome::Canceled); });
    }

    /// Runs the last of the work on the session's thread.
    template <class Work>
    void finish(Work&& work) noexcept
    {
        const auto self = retain<TaskRun>(this);
        const auto insideOuter = (phaseOf_ ? phaseOf_ : self)->enterCallback();
        const auto inside = this->enterCallback();
        try {
            work();
        } catch (...) {
            this->fail(createErrorFromException());
        }
    }

    const Ref<TaskRun> phaseOf_;
    IQuotesCatalogLoader& loader_;
    const ErrorCode::Value whenMissing_;
    QuotesCatalogLoadRequest request_{*this};
};

} // namespace ortivel
