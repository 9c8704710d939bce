#pragma once

#include "Common/Files/FileUtils.h"
#include "Common/Files/UrlRandomizer.h"

#include <ortivel/Modes.h>

namespace ortivel {

/// Makes the URLs of a price archive's files. Safe from any thread.
class ArchiveUrls
{
public:
    /// The prefix is taken as it is.
    ArchiveUrls(std::string_view prefix, RequestCachingMode cachingMode)
        : prefix_(prefix.empty() ? "/" : withTrailingBackslash(prefix)), cachingMode_(cachingMode)
    {}

    /// The URL for one request: `path` percent-encoded, and made unique when caching is disabled.
    std::string make(std::string_view path)
    {
        const std::string url = prefix_ + encodeUrlPath(path);
        return cachingMode_ == RequestCachingDisabled ? appendRandomUrlParameter(url, randomizer_) : url;
    }

private:
    const std::string prefix_;
    const RequestCachingMode cachingMode_;
    UrlRandomizer randomizer_;
};

} // namespace ortivel
