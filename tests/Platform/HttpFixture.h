#pragma once

#include "Platform/Http/IHttpLoaderSession.h"
#include "support/ArchiveServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <future>
#include <thread>

namespace ortivel::test {

/// A request with a callback that keeps what it is told and fails the test on a call out of turn.
class Download final : public netcourier::IHttpLoaderCallback
{
public:
    /// Runs inside each call with its name: "isContinue", "acceptResponse", "onData" or "end". False says stop.
    using Hook = std::function<bool(std::string_view call)>;

    Download(netcourier::IHttpLoaderSession& session, std::string url, Hook hook)
        : request(session.createRequest(std::move(url), *this)), hook_(std::move(hook))
    {}

    /// Waits for "completed", "canceled" or "failed", after which the fields may be read.
    std::string outcome() const
    {
        return outcome_.wait_for(std::chrono::minutes(1)) == std::future_status::ready ? outcome_.get() : "no notice";
    }

    const netcourier::HttpRequestPtr request;
    int responses = 0;
    std::string body;
    std::string errorText;
    int httpStatus = -1;
    int systemError = -1;

private:
    bool acceptResponse(netcourier::IHttpRequest& r, const netcourier::IHttpResponse& response) override
    {
        ++responses;
        return enter("acceptResponse") && IHttpLoaderCallback::acceptResponse(r, response);
    }

    bool onData(netcourier::IHttpRequest&, std::string_view bytes) override
    {
        body += bytes;
        return enter("onData");
    }

    void onFailed(netcourier::IHttpRequest&, const netcourier::IError& error) override
    {
        errorText = error.getText();
        httpStatus = error.getHttpStatus();
        systemError = error.getSystemError();
        end("failed");
    }

    bool isContinue() override { return enter("isContinue"); }
    void onCompleted(netcourier::IHttpRequest&) override { end("completed"); }
    void onCanceled(netcourier::IHttpRequest&) override { end("canceled"); }

    bool enter(std::string_view call)
    {
        EXPECT_FALSE(ended_) << call << " after the end notice";
        EXPECT_NE(std::this_thread::get_id(), creator_);
        ended_ = call == "end";
        return !hook_ || hook_(call);
    }

    void end(const char* outcome)
    {
        enter("end");
        // Moved out first, since the test may destroy this object as soon as it has the outcome.
        std::promise(std::move(notice_)).set_value(outcome);
    }

    const Hook hook_;
    const std::thread::id creator_ = std::this_thread::get_id();
    // Not atomic, so that ThreadSanitizer reports calls that overlap.
    bool ended_ = false;
    std::promise<std::string> notice_;
    const std::shared_future<std::string> outcome_ = notice_.get_future();
};

/// A hook that acts in one kind of call.
inline Download::Hook in(std::string_view wanted, std::function<void()> action)
{
    return [wanted, action = std::move(action)](std::string_view call) {
        if (call == wanted)
            action();
        return true;
    };
}

/// A session with three attempts on a server that has "/file" and never answers "/silent".
struct HttpFixture : testing::Test
{
    static constexpr int kTransfers = 8;

    HttpFixture()
    {
        writeFile(folder / "file", "content");
        server.misbehave("/silent", Fault::silence());
        options.retryDelay = std::chrono::milliseconds(1);
        options.stallTimeout = std::chrono::hours(1);
        connect();
    }

    void connect(const CProxyConfig* proxy = nullptr) { connect("", ArchiveServer::kHost, server.port(), proxy); }

    void connect(const char* protocol, const char* host, int port, const CProxyConfig* proxy = nullptr)
    {
        session = createHttpLoaderSession(protocol, host, port, proxy, netcourier::createDefaultErrorHandlingPolicy(3),
                                          options);
    }

    Download& create(std::string url, Download::Hook hook = {})
    {
        return downloads.emplace_back(*session, std::move(url), std::move(hook));
    }

    Download& start(std::string url, Download::Hook hook = {})
    {
        Download& download = create(std::move(url), std::move(hook));
        session->start(*download.request);
        return download;
    }

    void occupyEveryConnection()
    {
        for (int i = 0; i < kTransfers; ++i)
            start("/silent");
        ASSERT_TRUE(server.waitForRequest("/silent", kTransfers));
    }

    void expectAll(const std::string& outcome)
    {
        for (const Download& download : downloads)
            ASSERT_EQ(download.outcome(), outcome);
    }

    TempFolder folder;
    ArchiveServer server{folder.path()};
    netcourier::SessionOptions options;
    std::deque<Download> downloads;
    netcourier::HttpSessionPtr session;
};

} // namespace ortivel::test
