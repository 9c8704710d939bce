#pragma once

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <string_view>

namespace netcourier {

constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;

/// One GET. Its address identifies it for as long as a reference is held, also after its session has gone.
class IHttpRequest
{
public:
    virtual int addRef() = 0;
    virtual int release() = 0;

protected:
    virtual ~IHttpRequest() = default;
};

inline void intrusive_ptr_add_ref(IHttpRequest* request)
{
    request->addRef();
}

inline void intrusive_ptr_release(IHttpRequest* request)
{
    request->release();
}

using HttpRequestPtr = boost::intrusive_ptr<IHttpRequest>;

/// The head of the server's answer.
class IHttpResponse
{
public:
    virtual int getStatus() const = 0;

protected:
    virtual ~IHttpResponse() = default;
};

/// Why a request failed.
class IError
{
public:
    /// Never null, and never holds anything of the proxy's settings.
    virtual const char* getText() const = 0;

    /// 0 when no answer arrived.
    virtual int getHttpStatus() const = 0;

    /// 0 when the cause is a refused status, and only then.
    virtual int getSystemError() const = 0;

protected:
    virtual ~IError() = default;
};

/// Hears of a started request: acceptResponse(), onData() with the body in order, then exactly one end notice
/// (onCompleted, onFailed or onCanceled).
///
/// Calls come on the session's threads, under none of its locks; they overlap for different requests, never for one.
/// Arguments are lent for the call. A call may block, and may start or cancel requests. Once the end notice has been
/// entered the request never touches the callback again, so the callback may destroy itself there. An exception from
/// an end notice is swallowed; one from any other call ends the request in onFailed().
class IHttpLoaderCallback
{
public:
    /// False ends the request in onFailed() with the response's status. By default only a 200 is accepted.
    virtual bool acceptResponse(IHttpRequest&, const IHttpResponse& response)
    {
        return response.getStatus() == kHttpOk;
    }

    /// The next piece of the body, never empty. False ends the request in onCanceled().
    virtual bool onData(IHttpRequest& request, std::string_view bytes) = 0;

    virtual void onCompleted(IHttpRequest& request) = 0;
    virtual void onFailed(IHttpRequest& request, const IError& error) = 0;
    virtual void onCanceled(IHttpRequest& request) = 0;

    /// Asked when the request's turn comes and many times a second from then on, also while the server is silent.
    /// False ends the request in onCanceled(). Only a cancel ends a request that still waits for its turn.
    virtual bool isContinue() { return true; }

protected:
    virtual ~IHttpLoaderCallback() = default;
};

} // namespace netcourier
