/*
 * Keeps instruments in the order of their arrival and finds them by index or by name.
 */
#include "QuotesCatalog/Instruments/Instruments.h"

namespace ortivel {

bool Instruments::addInstrument(const Ref<IInstrument>& instrument)
{
    if (!instrument || byName_.contains(instrument->getName()))
        return false;
    // The vector holds the reference that keeps the instrument alive. The map has only a view of
    // its name and a plain pointer, so an entry must not leave the vector while the map still has
    // it.
    instruments_.push_back(instrument);
    byName_.emplace(instrument->getName(), instrument.get());
    return true;
}

IInstrument* Instruments::getAt(int index)
{
    return index >= 0 && index < size() ? retain(instruments_[static_cast<std::size_t>(index)].get()).detach()
                                        : nullptr;
}

IInstrument* Instruments::findByName(const char* name)
{
    // A null name cannot become a string_view, so it is treated as not found before the lookup.
    const auto found = name ? byName_.find(name) : byName_.end();
    return found != byName_.end() ? retain(found->second).detach() : nullptr;
}

} // namespace ortivel
