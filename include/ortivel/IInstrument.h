#pragma once

#include <ortivel/IBaseTimeframes.h>

namespace ortivel {

/// One instrument in one price stream, as the archive's catalog described it. It never changes.
class ORTIVEL_API IInstrument : public IAddRef
{
public:
    /// The name by which tasks and queries ask for it, such as "EUR/USD".
    virtual const char* getName() = 0;

    /// The currency in which a contract is counted.
    virtual const char* getContractCurrency() = 0;

    /// The number of decimals of a price.
    virtual int getPrecision() = 0;

    /// The size of one point.
    virtual double getPointSize() = 0;

    /// The archive's number for the kind of instrument.
    virtual int getInstrumentType() = 0;

    /// The size of the smallest lot.
    virtual int getBaseUnitSize() = 0;

    /// The number of units in a contract.
    virtual int getContractMultiplier() = 0;

    /// The date of the archive's oldest quote; 0 for a timeframe that getBaseTimeframes() does not list.
    virtual double getOldestQuoteDate(const char* timeframe) = 0;

    /// The date of the archive's latest quote; 0 for a timeframe that getBaseTimeframes() does not list.
    virtual double getLatestQuoteDate(const char* timeframe) = 0;

    /// The timeframes that the archive stores for it. The caller releases the list.
    virtual IBaseTimeframes* getBaseTimeframes() = 0;

protected:
    ~IInstrument() override = default;
};

} // namespace ortivel
