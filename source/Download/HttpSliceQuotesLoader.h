#pragma once

#include "Common/Http/ArchiveUrls.h"
#include "Download/ISliceQuotesLoader.h"
#include "Download/WinUniqueFileNameGenerator.h"
#include "Platform/Http/IHttpLoaderSession.h"
#include "Platform/Toolkit/Mutex.h"

#include <ortivel/Modes.h>

#include <map>
#include <memory>
#include <string>

namespace ortivel {

/// Takes slices from their URL to rounded bars: it saves the archive to a temporary file, unpacks it and parses the
/// text. All that happens on the HTTP layer's threads, in parallel and under no lock. A download's temporary files are
/// gone before its receiver hears the outcome, and what the receiver throws is dropped.
class HttpSliceQuotesLoader final : public ISliceQuotesLoader
{
public:
    /// The session must outlive the loader. `urlPrefix` is taken as it is; what follows it is percent-encoded here.
    HttpSliceQuotesLoader(netcourier::IHttpLoaderSession& session, std::string_view urlPrefix, std::string tempDir,
                          RequestCachingMode cachingMode);

    /// Not from inside a receiver's call.
    ~HttpSliceQuotesLoader() override;

    void load(const SliceQuotesRequestPtr& request) override;
    void cancelAndWait(const SliceQuotesRequest& request) override;
    void cancel(const SliceQuotesRequest& request) override;

private:
    class HttpRequestTuple;
    using DownloadPtr = std::shared_ptr<HttpRequestTuple>;
    using Downloads = std::map<const SliceQuotesRequest*, DownloadPtr>;

    std::string makeUrl(const Slice& slice);

    /// Null when the request is not loading.
    DownloadPtr find(const SliceQuotesRequest& request);
    Downloads findAll();

    /// Forgets the download and wakes those who wait for it, after which the loader may be gone.
    void remove(const SliceQuotesRequest& request) noexcept;

    netcourier::IHttpLoaderSession& session_;
    ArchiveUrls urls_;
    const std::string tempDir_;
    const WinUniqueFileNameGenerator fileNames_;

    zqtool3::Mutex mutex_;
    Downloads downloads_;
};

} // namespace ortivel
