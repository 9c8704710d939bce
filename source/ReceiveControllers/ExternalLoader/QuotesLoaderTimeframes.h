#pragma once

#include <ortivel/IQuotesLoader.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <algorithm>
#include <deque>
#include <string>

namespace ortivel {

/// The list that a loader fills with its timeframes, on one thread.
class QuotesLoaderTimeframes final : public TThreadSafeAddRefImpl<IQuotesLoaderTimeframes>
{
public:
    int size() override { return static_cast<int>(names_.size()); }

    const char* getAt(int index) override { return index >= 0 && index < size() ? names_[index].c_str() : nullptr; }

    bool add(const char* name) override
    {
        if (!name || !*name || std::find(names_.begin(), names_.end(), name) != names_.end())
            return false;
        names_.emplace_back(name);
        return true;
    }

private:
    /// A deque, so that a name handed out stays where it is when the list grows.
    std::deque<std::string> names_;
};

} // namespace ortivel
