#pragma once

#include "support/Client.h"
#include "support/PriceArchive.h"
#include "support/TempFolder.h"
#include "system/CacheFolder.h"

#include <gtest/gtest.h>

namespace ortivel::test {

/// An archive with one instrument and no bars yet, its server, and an empty data path.
class SystemTest : public testing::Test
{
protected:
    SystemTest() { archive.addInstrument(kInstrument, kStream); }

    void publish(const std::string& timeframe, const ArchiveBars& bars)
    {
        archive.addBars(kInstrument, kStream, timeframe, bars).publish();
    }

    /// A client whose catalogs are up to date.
    Client connect(const ClientOptions& options = {}) const
    {
        Client client(server.port(), data.path(), options);
        const Report update = client.update();
        EXPECT_TRUE(update.succeeded()) << update;
        return client;
    }

    std::filesystem::path cacheFolder() const { return cacheFolderIn(data); }

    const TempFolder site;
    const TempFolder data;
    PriceArchive archive{site.path()};
    ArchiveServer server{site.path()};
};

} // namespace ortivel::test
