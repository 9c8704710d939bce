#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ortivel::test {

/// One bar as a server has it. A positive price that is a whole number of points divided by 10^precision, as
/// every literal with that many decimals is, comes back from the library bit for bit.
struct ArchiveBar
{
    struct Prices
    {
        double open = 0, high = 0, low = 0, close = 0;
        bool operator==(const Prices&) const = default;
    };

    /// What replaces open, high and low when a candle opens with its own first tick.
    struct FirstTick
    {
        double bidOpen = 0, bidHigh = 0, bidLow = 0, askOpen = 0, askHigh = 0, askLow = 0;
        bool operator==(const FirstTick&) const = default;
    };

    double date = 0;
    Prices bid{};
    Prices ask{};
    double volume = 0;
    std::optional<FirstTick> firstTick{};

    bool operator==(const ArchiveBar&) const = default;
};

using ArchiveBars = std::vector<ArchiveBar>;

/// Builds what a price-archive server publishes in `folder`/pricearchive/, for an ArchiveServer over `folder`.
/// It cuts slices by a calendar of its own. The files outlive the object.
class PriceArchive
{
public:
    static constexpr const char* kCatalogPath = "/pricearchive/catalog.xml";

    explicit PriceArchive(std::string folder);

    /// The first price stream of an instrument is its default one.
    PriceArchive& addInstrument(const std::string& instrument, const std::string& priceStream, int precision = 5);

    /// Adds bars of "m1", "H1", "D1", "W1" or "M1", in any order. A bar replaces an earlier one of its date.
    PriceArchive& addBars(const std::string& instrument, const std::string& priceStream, const std::string& timeframe,
                          const ArchiveBars& bars);

    /// The expiry date of both kinds of catalog; they have none to begin with.
    PriceArchive& setExpiry(double date);

    /// Packs the slices that changed, whose CRCs change with them, and writes the catalogs. A timeframe's range runs
    /// from the date of its oldest bar to that of its newest. A catalog must list "m1" and "H1", so one of these
    /// without bars gets the range of all the stream's bars. Safe while a server is reading the folder.
    void publish();

    /// The URL path of the slice that holds the date, such as "/pricearchive/EURUSD_Bid/2015/12.7z".
    static std::string slicePath(const std::string& instrument, const std::string& priceStream,
                                 const std::string& timeframe, double date);
    static std::string quotesCatalogPath(const std::string& instrument, const std::string& priceStream);

private:
    struct SliceFile
    {
        std::string timeframe;
        ArchiveBars bars;
        /// Empty until the bars are packed.
        std::optional<std::uint32_t> crc;
    };

    struct Stream
    {
        std::string instrument;
        std::string name;
        int precision;
        std::map<std::string, SliceFile> filesByName;
    };

    void packChangedSlices();
    std::string expiryAttribute() const;
    std::string quotesCatalog(const Stream& stream) const;
    static std::string symbolElement(const Stream& stream);

    std::string folder_;
    std::vector<Stream> streams_;
    std::optional<double> expiry_;
};

struct ArchiveEntry
{
    /// Stored as given, however hostile. A name that ends in '/' makes a folder.
    std::string name;
    std::string content{};
    /// A symbolic link to `content`.
    bool isLink = false;
};

/// The bytes of a 7z archive of the entries, made by the program 7zz with further switches such as "-m0=PPMd".
std::string pack7z(const std::vector<ArchiveEntry>& entries, const std::vector<std::string>& switches = {});

/// The delta-coded text of a slice with these bars, oldest first. `timeUnit` is what the time differences count.
std::string sliceText(const std::string& instrument, int precision, std::span<const ArchiveBar> bars,
                      std::chrono::seconds timeUnit = std::chrono::minutes(1));

struct RandomWalk
{
    std::chrono::seconds step = std::chrono::minutes(1);
    std::uint32_t seed = 1;
    /// Leaves out the bars from Friday 17:00 to Sunday 17:00.
    bool skipWeekends = false;
    bool withFirstTick = false;
    int precision = 5;
};

/// Made-up bars dated `from`, `from` + step, ... before `to`, the same on every run. The bid starts at 100,000 points
/// and each bar opens at the close of the one before.
ArchiveBars randomWalk(double from, double to, const RandomWalk& walk = {});

} // namespace ortivel::test
