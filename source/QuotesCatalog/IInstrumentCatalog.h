#pragma once

#include "Common/Counting/Ref.h"
#include "Common/Timeouts/OperationTimeoutController.h"
#include "QuotesCatalog/Instruments/ITimeframes.h"

#include <ortivel/IInstruments.h>

namespace ortivel {

/// The stored list of instruments. Safe from any thread; failures are OrtivelExceptions.
class IInstrumentCatalog
{
public:
    virtual ~IInstrumentCatalog() = default;

    /// The instruments of the stream, or each in its default stream when that is empty. The modifier may be null.
    virtual Ref<IInstruments> getInstruments(const std::string& priceStream, const ITimeframesModifier* modifier,
                                             IOperationTimeoutController* busy) = 0;

    virtual std::vector<std::string> getPriceStreams(const std::string& instrument,
                                                     IOperationTimeoutController* busy) = 0;

    /// Throws when the catalog has no such date. The timeframe is a stored one.
    virtual double getOldestQuoteDate(const std::string& instrument, const std::string& priceStream,
                                      const std::string& timeframe, IOperationTimeoutController* busy) = 0;
    virtual double getLatestQuoteDate(const std::string& instrument, const std::string& priceStream,
                                      const std::string& timeframe, IOperationTimeoutController* busy) = 0;

    /// Throws when there is none.
    virtual std::string getDefaultPriceStream(const std::string& instrument, IOperationTimeoutController* busy) = 0;

    virtual bool hasPriceStream(const std::string& instrument, const std::string& priceStream,
                                IOperationTimeoutController* busy) = 0;

    /// Null when the catalog does not have the pair.
    virtual TimeframesPtr getTimeframes(const std::string& instrument, const std::string& priceStream,
                                        IOperationTimeoutController* busy) = 0;

    /// The decimals of a price; -1 when the catalog does not have the pair.
    virtual int getPrecision(const std::string& instrument, const std::string& priceStream,
                             IOperationTimeoutController* busy) = 0;
};

/// The stream to use: the instrument's default for an empty name, else the name, which the instrument must have.
std::string resolvePriceStream(IInstrumentCatalog& catalog, const std::string& instrument,
                               const std::string& priceStream, IOperationTimeoutController* busy);

} // namespace ortivel
