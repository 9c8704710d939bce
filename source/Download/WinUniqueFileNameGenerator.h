#pragma once

#include "archiveReader/TemporaryPath.h"

#include <string>
#include <utility>

namespace ortivel {

class IUniqueFileNameGenerator
{
public:
    virtual ~IUniqueFileNameGenerator() = default;

    /// Claims a name that no other thread or process has, by creating an empty file. Safe from any thread.
    /// Throws OrtivelException with the cause as its text.
    virtual TemporaryPath generate() const = 0;
};

/// Makes names such as "TMP1A2B.TMP" in one folder.
class WinUniqueFileNameGenerator final : public IUniqueFileNameGenerator
{
public:
    WinUniqueFileNameGenerator(std::string folder, std::string prefix)
        : folder_(std::move(folder)), prefix_(std::move(prefix))
    {}

    TemporaryPath generate() const override;

private:
    const std::string folder_;
    const std::string prefix_;
};

} // namespace ortivel
