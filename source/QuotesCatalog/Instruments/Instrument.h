/*
 * Presents one instrument to the client as a reference-counted object whose data is fixed at
 * construction. Contract data comes from properties_, and quote dates are looked up in timeframes_
 * at each call. The timeframe names also go out as a list object of their own, which the
 * constructor fills once.
 */
#pragma once

#include "QuotesCatalog/Instruments/BaseTimeframes.h"
#include "QuotesCatalog/Instruments/ITimeframes.h"
#include "QuotesCatalog/Instruments/InstrumentProperties.h"

#include <ortivel/IInstrument.h>

namespace ortivel {

class Instrument final : public TThreadSafeAddRefImpl<IInstrument>
{
public:
    /// The timeframes must not be null.
    Instrument(std::string name, InstrumentProperties properties, TimeframesPtr timeframes);

    // The text belongs to the instrument and lives as long as it does. Instruments uses it as a
    // map key without copying it.
    const char* getName() override { return name_.c_str(); }
    const char* getContractCurrency() override { return properties_.contractCurrency.c_str(); }
    int getPrecision() override { return properties_.precision; }
    double getPointSize() override { return properties_.pointSize; }
    int getInstrumentType() override { return properties_.instrumentType; }
    int getBaseUnitSize() override { return properties_.baseUnitSize; }
    int getContractMultiplier() override { return properties_.contractMultiplier; }
    double getOldestQuoteDate(const char* timeframe) override { return timeframes_->getStartDate(timeframe); }
    double getLatestQuoteDate(const char* timeframe) override { return timeframes_->getEndDate(timeframe); }
    // Hands out an additional reference, which the caller has to release.
    IBaseTimeframes* getBaseTimeframes() override { return retain(baseTimeframes_.get()).detach(); }

private:
    const std::string name_;
    const InstrumentProperties properties_;
    const TimeframesPtr timeframes_;
    // Created before the constructor's body runs, which then adds the names to it.
    const Ref<BaseTimeframes> baseTimeframes_ = makeRef<BaseTimeframes>();
};

} // namespace ortivel
