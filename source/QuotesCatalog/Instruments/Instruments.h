#pragma once

#include "Common/Counting/Ref.h"

#include <ortivel/IInstruments.h>
#include <ortivel/TThreadSafeAddRefImpl.h>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace ortivel {

class Instruments final : public TThreadSafeAddRefImpl<IInstruments>
{
public:
    /// Only until the list is handed out. False, with nothing changed, for null and for a name that it has already.
    bool addInstrument(const Ref<IInstrument>& instrument);

    int size() override { return static_cast<int>(instruments_.size()); }
    IInstrument* getAt(int index) override;
    IInstrument* findByName(const char* name) override;

private:
    std::vector<Ref<IInstrument>> instruments_;

    /// The keys are the instruments' own texts.
    std::unordered_map<std::string_view, IInstrument*> byName_;
};

} // namespace ortivel
