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

    /// A deep copy: the texts are duplicated.
    CProxyConfig(const CProxyConfig& other);
    CProxyConfig& operator=(const CProxyConfig&) = delete;

    /// Frees the texts.
    virtual ~CProxyConfig();

    /// "host:port", or null.
    char* proxy = nullptr;
    /// The name for the proxy's login; empty or null for none.
    char* user = nullptr;
    /// Its password. It is never logged.
    char* password = nullptr;
    /// Unused, and copied as it is.
    char* reserved = nullptr;
    /// One of Mode; the value constructor sets Manual.
    int mode = Direct;
};
