#pragma once

#include "Common/Counting/Ref.h"

#include <ortivel/IBaseTimeframes.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <string>
#include <vector>

namespace ortivel {

class BaseTimeframes final : public TThreadSafeAddRefImpl<IBaseTimeframes>
{
public:
    /// Only until the list is handed out. Null is ignored.
    void add(const char* name);

    int size() override { return static_cast<int>(names_.size()); }
    const char* getAt(int index) override;

private:
    std::vector<std::string> names_;
};

/// The timeframes that every instrument has: "m1" and "H1".
Ref<IBaseTimeframes> createBaseTimeframes();

} // namespace ortivel
