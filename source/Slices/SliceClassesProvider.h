#pragma once

#include "Slices/SliceClasses/DatedSliceClass.h"
#include "Slices/SliceClasses/SliceClass_LongPeriodBase.h"

namespace ortivel {

/// The six slice classes. Slices refer to them, so it must outlive the use of every slice.
class SliceClassesProvider final : public ISliceClassesProvider
{
public:
    const ISliceClass* getSliceClass(std::string_view name) const override;

private:
    SliceClass_m1 minutes_;
    SliceClass_H1 hours_;
    SliceClass_s10 tenSeconds_;
    SliceClass_D1 days_;
    SliceClass_W1 weeks_;
    SliceClass_M1 months_;
};

} // namespace ortivel
