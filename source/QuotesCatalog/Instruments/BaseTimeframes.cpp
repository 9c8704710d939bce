/*
 * Fills and reads a list of timeframe names, and builds the fixed list of "m1" and "H1".
 */
#include "QuotesCatalog/Instruments/BaseTimeframes.h"

namespace ortivel {

void BaseTimeframes::add(const char* name)
{
    if (name)
        names_.emplace_back(name);
}

// The pointer leads into the list's own string, so a later add() may invalidate it.
const char* BaseTimeframes::getAt(int index)
{
    return index >= 0 && index < size() ? names_[static_cast<std::size_t>(index)].c_str() : nullptr;
}

Ref<IBaseTimeframes> createBaseTimeframes()
{
    auto timeframes = makeRef<BaseTimeframes>();
    timeframes->add("m1");
    timeframes->add("H1");
    return timeframes;
}

} // namespace ortivel
