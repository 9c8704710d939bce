/*
 * Gives each proxy configuration its own heap copies of its texts, so that copies can be destroyed
 * independently.
 */
#include <ortivel/CProxyConfig.h>

#include <algorithm>
#include <cstring>

namespace {

// The caller owns the result and must free it with delete[]. Null stays null, and "abc" takes four
// bytes with its terminator.
char* duplicate(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* const copy = new char[size];
    std::copy_n(text, size, copy);
    return copy;
}

} // namespace

// Both constructors delegate, so that the destructor frees the earlier texts when a later allocation throws.

CProxyConfig::CProxyConfig(const char* address, const char* userName, const char* userPassword) : CProxyConfig()
{
    // A null argument becomes an empty text here, whereas the copy constructor keeps nulls as they
    // are.
    proxy = duplicate(address ? address : "");
    user = duplicate(userName ? userName : "");
    password = duplicate(userPassword ? userPassword : "");
    mode = Manual;
}

CProxyConfig::CProxyConfig(const CProxyConfig& other) : CProxyConfig()
{
    proxy = duplicate(other.proxy);
    user = duplicate(other.user);
    password = duplicate(other.password);
    reserved = duplicate(other.reserved);
    mode = other.mode;
}

CProxyConfig::~CProxyConfig()
{
    delete[] proxy;
    delete[] user;
    delete[] password;
    delete[] reserved;
}
