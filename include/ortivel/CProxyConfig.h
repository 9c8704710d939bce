#pragma once

#include <ortivel/Export.h>

/// The HTTP proxy through which the archive is reached. It owns its texts and frees them with `delete[]`.
class ORTIVEL_API CProxyConfig
{
public:
    /// The values of `mode`.
    enum Mode : int
    {
        /// Go through `proxy`, unless that is empty.
        Manual = 2,
        /// Connect directly.
        Direct = 4,
    };

    /// No proxy.
    CProxyConfig() = default;

    /// The proxy at "host:port". The texts are copied; a null one counts as empty.
    CProxyConfig(const char* address, const char* userName, const char* userPassword);

    CProxyConfig(const CProxyConfig& other);
    CProxyConfig& operator=(const CProxyConfig&) = delete;
    virtual ~CProxyConfig();

    char* proxy = nullptr;
    char* user = nullptr;
    char* password = nullptr;
    char* reserved = nullptr;
    int mode = Direct;
};
