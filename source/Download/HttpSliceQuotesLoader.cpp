/*
 * Carries a download from request to receiver. load() registers it and starts it; the session's
 * callbacks then save the bytes to a temporary file and, on completion, unpack, parse, check and
 * round them. Whichever end notice arrives, finish() reports one outcome and then removes the
 * entry, which releases threads waiting in cancelAndWait() or the destructor. The map of downloads
 * is shared between threads under a mutex that is not held during receiver or session calls.
 */
#include "Download/HttpSliceQuotesLoader.h"

#include "Common/Errors/Messages.h"
#include "Common/Http/HttpError.h"
#include "Download/CsvSliceParser.h"
#include "Download/FileSaver.h"
#include "Platform/Os/Event.h"
#include "Slices/ISliceClass.h"
#include "archiveReader/ExtractArchive.h"

#include <optional>

namespace ortivel {
namespace {

constexpr const char* kTempFilePrefix = "TMP";

/// Runs one step of a download, and turns its failure into a BadDownload whose text `describe` makes of the cause.
template <class Step>
auto runStep(std::string (*describe)(std::string_view), Step step)
{
    // Only the text of the cause survives; its own error code gives way to BadDownload. Exceptions
    // of other types pass through to attempt().
    try {
        return step();
    } catch (const OrtivelException& cause) {
        throw OrtivelException(describe(cause.what()), ErrorCode::BadDownload);
    }
}

SliceBarQuotesPtr buildQuotes(const std::string& textPath, const SliceQuotesRequest& request)
{
    const auto quotes = makeRef<SliceBarQuotes>(request.slice);
    // A time step of 30 in the text means thirty seconds for an "s10" slice and thirty minutes for
    // any other.
    const SliceTimeUnit unit = request.slice->timeframe == "s10" ? SliceTimeUnit::Seconds : SliceTimeUnit::Minutes;
    const std::optional<std::string> instrument = parseCsvSliceFile(textPath, unit, quotes->bars);
    if (!instrument)
        throw OrtivelException(formatCsvParsingFailed());
    // A text without a header yields an empty name, so it fails here unless the slice's own
    // instrument is empty too.
    if (*instrument != request.slice->instrument)
        throw OrtivelException(formatInstrumentValidationFailed());
    roundSliceQuotesPrices(quotes->bars, request.precision);
    return quotes;
}

} // namespace

/// One running download. The HTTP layer's calls for it never overlap, so its state needs no lock.
class HttpSliceQuotesLoader::HttpRequestTuple final : public netcourier::IHttpLoaderCallback
{
public:
    // The parameter has been moved from by the time the URL is made, so the URL comes from
    // request_, which is declared before httpRequest_ and therefore ready.
    HttpRequestTuple(HttpSliceQuotesLoader& loader, SliceQuotesRequestPtr request)
        : loader_(loader), request_(std::move(request)),
          httpRequest_(loader.session_.createRequest(loader.makeUrl(*request_->slice), *this))
    {}

    netcourier::IHttpRequest& httpRequest() const { return *httpRequest_; }

    /// Set when the receiver's call has returned.
    Event removed;

private:
    bool onData(netcourier::IHttpRequest&, std::string_view bytes) override
    {
        attempt([&] {
            if (!file_)
                runStep(formatTmpFileCreationFailed, [&] { createTempFileSaver(); });
            runStep(formatFlushLoadedDataFailed, [&] { saver_.write(bytes); });
        });
        return !error_;
    }

    void onCompleted(netcourier::IHttpRequest&) override
    {
        attempt([&] { quotes_ = unpack(); });
        finish();
    }

    void onFailed(netcourier::IHttpRequest&, const netcourier::IError& error) override
    {
        if (!error_)
            error_ = createHttpError(error);
        finish();
    }

    void onCanceled(netcourier::IHttpRequest&) override { finish(); }

    /// Does nothing after a failure, so the first one is the outcome whichever end notice follows.
    template <class Action>
    void attempt(Action action) noexcept
    {
        try {
            if (!error_)
                action();
        } catch (...) {
            error_ = createErrorFromException(ErrorCode::BadDownload);
        }
    }

    void createTempFileSaver()
    {
        // If open() throws, file_ stays set, but attempt() records the error and so no later block
        // reaches the saver.
        file_.emplace(loader_.fileNames_.generate());
        saver_.open(file_->path());
    }

    SliceBarQuotesPtr unpack()
    {
        // The saver keeps the file from all others while it is open, so extraction can read the
        // archive only after this.
        saver_.close();
        if (saver_.getWrittenSize() == 0) {
            throw OrtivelException(formatReceivedEmptyQuotesFile(loader_.makeUrl(*request_->slice)),
                                   ErrorCode::BadDownload);
        }
        const ExtractedFile text =
            runStep(formatArchiveExtractionFailed, [&] { return extractArchive(loader_.tempDir_, saver_.getPath()); });
        return runStep(formatBuildQuotesCollectionFailed, [&] { return buildQuotes(text.path, *request_); });
    }

    /// May destroy this object.
    void finish() noexcept
    {
        // This may be the second close, after the one in unpack(). It precedes the reset because
        // an open file can resist deletion.
        saver_.close();
        file_.reset();
        try {
            if (error_)
                request_->receiver.onError(*request_, error_);
            else if (quotes_)
                request_->receiver.onQuotesReceived(*request_, std::exchange(quotes_, nullptr));
            else
                request_->receiver.onCanceled(*request_);
        } catch (...) {
            // The receiver has had its one outcome, and there is nobody else to tell.
        }
        // Must stay last: the map may hold the final reference to this object, so no member may be
        // touched afterwards.
        loader_.remove(*request_);
    }

    HttpSliceQuotesLoader& loader_;
    const SliceQuotesRequestPtr request_;
    const netcourier::HttpRequestPtr httpRequest_;

    /// None until the first bytes arrive.
    std::optional<TemporaryPath> file_;
    FileSaver saver_;
    SliceBarQuotesPtr quotes_;
    ErrorPtr error_;
};

HttpSliceQuotesLoader::HttpSliceQuotesLoader(netcourier::IHttpLoaderSession& session, std::string_view urlPrefix,
                                             std::string tempDir, RequestCachingMode cachingMode)
    : session_(session), urls_(urlPrefix, cachingMode), tempDir_(std::move(tempDir)),
      fileNames_(tempDir_, kTempFilePrefix)
{}

HttpSliceQuotesLoader::~HttpSliceQuotesLoader()
{
    // A receiver may answer a cancel by loading something else.
    for (Downloads left = findAll(); !left.empty(); left = findAll()) {
        // All are cancelled before the first wait, so they can wind down together. The copied map
        // keeps each download, and the event in it, alive after its entry has gone.
        for (const auto& [request, download] : left)
            session_.cancel(download->httpRequest());
        for (const auto& [request, download] : left)
            download->removed.wait();
    }
}

void HttpSliceQuotesLoader::load(const SliceQuotesRequestPtr& request)
{
    const auto download = std::make_shared<HttpRequestTuple>(*this, request);
    {
        // The entry must exist before start(), because the download may finish on another thread
        // at once and remove() relies on finding it. A duplicate leaves the existing entry alone,
        // and its unused download is dropped unstarted.
        const std::lock_guard lock(mutex_);
        if (!downloads_.emplace(request.get(), download).second)
            return;
    }
    try {
        session_.start(download->httpRequest());
    } catch (...) {
        // No callback will come to remove the entry, and leaving it would make the destructor wait
        // forever.
        remove(*request);
        throw;
    }
}

void HttpSliceQuotesLoader::cancelAndWait(const SliceQuotesRequest& request)
{
    if (const DownloadPtr download = find(request)) {
        session_.cancel(download->httpRequest());
        download->removed.wait();
    }
}

void HttpSliceQuotesLoader::cancel(const SliceQuotesRequest& request)
{
    if (const DownloadPtr download = find(request))
        session_.cancelAsync(download->httpRequest());
}

std::string HttpSliceQuotesLoader::makeUrl(const Slice& slice)
{
    return urls_.make(slice.sliceClass.getRemotePath(slice));
}

HttpSliceQuotesLoader::DownloadPtr HttpSliceQuotesLoader::find(const SliceQuotesRequest& request)
{
    const std::lock_guard lock(mutex_);
    // The key is the request's address, so two request objects for the same slice are separate
    // downloads.
    const auto found = downloads_.find(&request);
    return found == downloads_.end() ? nullptr : found->second;
}

HttpSliceQuotesLoader::Downloads HttpSliceQuotesLoader::findAll()
{
    const std::lock_guard lock(mutex_);
    return downloads_;
}

void HttpSliceQuotesLoader::remove(const SliceQuotesRequest& request) noexcept
{
    std::unique_lock lock(mutex_);
    // Extracting keeps the download alive in the local node until its event is set. The mutex is
    // released first because a waiting destructor may finish as soon as the event is set, taking
    // the mutex with it; from there on only the node may be used.
    const auto entry = downloads_.extract(&request);
    lock.unlock();
    entry.mapped()->removed.set();
}

} // namespace ortivel
