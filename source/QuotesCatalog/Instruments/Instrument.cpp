/*
 * Builds an instrument and copies its timeframe names into the list for getBaseTimeframes().
 */
#include "QuotesCatalog/Instruments/Instrument.h"

#include "Common/Errors/AssertException.h"

namespace ortivel {

Instrument::Instrument(std::string name, InstrumentProperties properties, TimeframesPtr timeframes)
    : name_(std::move(name)), properties_(std::move(properties)), timeframes_(std::move(timeframes))
{
    // The loop below dereferences the pointer, so this check has to come first.
    assertThat(timeframes_ != nullptr);
    for (int i = 0; i < timeframes_->size(); ++i)
        baseTimeframes_->add(timeframes_->getTimeframe(i));
}

} // namespace ortivel
