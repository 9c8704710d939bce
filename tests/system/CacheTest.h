#pragma once

#include "system/SystemTest.h"

#include <gmock/gmock.h>

#include <map>

namespace ortivel::test {

/// A system test that looks into the cache behind the library's back.
class CacheTest : public SystemTest
{
protected:
    using Texts = std::vector<std::string>;
    using FileSizes = std::map<std::string, std::int64_t>;

    /// What a task reserves for a week of minute bars.
    static constexpr std::int64_t kWeekReservation = 1175168;

    static double monday(int weekOf2024) { return at("2024-01-01") + 7 * (weekOf2024 - 1); }

    /// The date range whose slices are exactly these weeks of 2024.
    static Query weeks(int first, int last) { return {"m1", monday(first), monday(last) + 4}; }

    static std::string weekPath(int week) { return PriceArchive::slicePath(kInstrument, kStream, "m1", monday(week)); }

    /// The first weeks of 2024, as minute bars that lie `step` apart.
    void publishWeeks(int count, std::chrono::seconds step = std::chrono::hours(1))
    {
        publish("m1", randomWalk(monday(1), monday(count) + 5, {.step = step, .skipWeekends = true}));
    }

    Texts sql(const std::string& statement) const { return runSql(cacheFolder(), statement); }

    /// The weeks that the catalog has as current, ascending.
    std::vector<int> currentWeeks() const
    {
        std::vector<int> numbers;
        for (const std::string& row : sql("SELECT year_slice_number & 65535 FROM quotes_catalog "
                                          "WHERE timeframe='m1' AND local_crc=server_crc ORDER BY year_slice_number"))
            numbers.push_back(std::stoi(row));
        return numbers;
    }

    /// Every file but the catalog and the lock, by its path in the cache.
    FileSizes files() const { return historyFilesIn(cacheFolder()); }

    Texts fileNames() const
    {
        Texts names;
        for (const auto& [name, size] : files())
            names.push_back(name);
        return names;
    }

    /// Makes every file look unused for a day longer.
    void ageFiles() const { sql("UPDATE quotes_storage_lifetime SET last_access_time=last_access_time-1"); }

    void expectInStep() const { expectBookkeepingInStep(cacheFolder()); }

    /// The bytes of each.
    Texts reservations() const { return reservationsIn(cacheFolder()); }
};

/// Matches a Failure with this code and a text that starts so. The matchers after it are for a Report.
inline auto isFailure(int code, const std::string& text = "")
{
    return testing::AllOf(testing::Field(&Failure::code, code),
                          testing::Field(&Failure::text, testing::StartsWith(text)));
}

inline auto failedWith(int code, const std::string& text = "")
{
    return testing::Field(&Report::failures, testing::ElementsAre(isFailure(code, text)));
}

inline auto endedAs(End end)
{
    return testing::Truly([end](const Report& report) { return report.endedAs(end); });
}

inline auto succeeded()
{
    return testing::Property(&Report::succeeded, true);
}

inline auto succeededIn(int steps)
{
    return testing::AllOf(succeeded(), testing::Field(&Report::steps, steps));
}

} // namespace ortivel::test
