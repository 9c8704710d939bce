#pragma once

#include "Platform/Http/IHttpLoaderSession.h"

#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>

namespace ortivel {

/// Hears how a download ended: exactly one call, on a thread of the HTTP session. The request may be destroyed in it.
class ILoadQuotesCatalogCallback
{
public:
    virtual void onCatalogLoaded(std::string text) noexcept = 0;
    virtual void onCatalogLoadFailed(const netcourier::IError& error) noexcept = 0;
    virtual void onCatalogLoadCanceled() noexcept = 0;

protected:
    ~ILoadQuotesCatalogCallback() = default;
};

/// One download into memory. It is loaded once, and must live until its callback has been called.
class QuotesCatalogLoadRequest final : private netcourier::IHttpLoaderCallback
{
public:
    /// Far more than the instrument catalog of any archive; a longer answer fails the download, so that an endless
    /// one cannot take all the host program's memory.
    static constexpr std::size_t kMaxSize = 64 << 20;

    explicit QuotesCatalogLoadRequest(ILoadQuotesCatalogCallback& callback) : callback_(callback) {}

private:
    friend class QuotesCatalogLoader;

    bool onData(netcourier::IHttpRequest&, std::string_view bytes) override
    {
        // The HTTP layer ends the request in onFailed() with this text.
        if (bytes.size() > kMaxSize - text_.size())
            throw std::length_error("The catalog is longer than 64 MiB");
        text_ += bytes;
        return true;
    }

    void onCompleted(netcourier::IHttpRequest&) override { callback_.onCatalogLoaded(std::move(text_)); }
    void onCanceled(netcourier::IHttpRequest&) override { callback_.onCatalogLoadCanceled(); }
    void onFailed(netcourier::IHttpRequest&, const netcourier::IError& error) override
    {
        callback_.onCatalogLoadFailed(error);
    }

    ILoadQuotesCatalogCallback& callback_;
    std::string text_;

    /// Guards the two below, through which a cancel and the start find each other in either order.
    std::mutex mutex_;
    netcourier::HttpRequestPtr httpRequest_;
    bool isCanceled_ = false;
};

/// Downloads catalogs. Safe from any thread; neither operation waits.
class IQuotesCatalogLoader
{
public:
    virtual ~IQuotesCatalogLoader() = default;

    /// The callback may be called before this returns. It is not called when this throws.
    virtual void load(QuotesCatalogLoadRequest& request, std::string url) = 0;

    /// Makes the download end promptly, also one that is yet to be loaded. One that has ended is left alone.
    virtual void cancel(QuotesCatalogLoadRequest& request) = 0;
};

class QuotesCatalogLoader final : public IQuotesCatalogLoader
{
public:
    explicit QuotesCatalogLoader(netcourier::IHttpLoaderSession& session) : session_(session) {}

    void load(QuotesCatalogLoadRequest& request, std::string url) override;
    void cancel(QuotesCatalogLoadRequest& request) override;

private:
    netcourier::IHttpLoaderSession& session_;
};

} // namespace ortivel
