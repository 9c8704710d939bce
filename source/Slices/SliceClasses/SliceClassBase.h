/*
 * Answers the questions about a slice class that need no calendar, from properties that the
 * derived class passes once to the constructor. The remote path is put together here, and the
 * derived class supplies only its middle part through getArchiveName().
 */
#pragma once

#include "Common/Files/FileUtils.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// The part of a slice class that is mere data.
class SliceClassBase : public ISliceClass
{
public:
    struct Properties
    {
        // Only the pointer is kept, so the text must outlive the class object; the classes pass
        // literals.
        const char* name;
        CandlePeriod::Unit unit;
        // Only "s10" sets this, to 10.
        int unitSize = 1;
        int estimatedSliceSize;
    };

    const char* getName() const final { return properties_.name; }
    CandlePeriod::Unit getUnit() const final { return properties_.unit; }
    int getUnitSize() const final { return properties_.unitSize; }
    int getEstimatedSliceSize() const final { return properties_.estimatedSliceSize; }
    int getCatalogRefreshMinutes() const final { return kCatalogRefreshMinutes; }

    std::string getRemotePath(const Slice& slice) const final
    {
        // Week 5 of 2024 in "m1" has the archive name 2024/5, which ends the path as /2024/5.7z.
        return makeFileName(slice.instrument, slice.priceStream) + '/' + getArchiveName(slice) + kArchiveExtension;
    }

protected:
    explicit SliceClassBase(Properties properties) : properties_(properties) {}

private:
    // One day.
    static constexpr int kCatalogRefreshMinutes = 1440;
    static constexpr const char* kArchiveExtension = ".7z";

    /// The archive's path within the instrument's folder, without the extension.
    virtual std::string getArchiveName(const Slice& slice) const = 0;

    const Properties properties_;
};

} // namespace ortivel
