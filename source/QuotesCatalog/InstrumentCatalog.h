/*
 * Serves queries about instruments, price streams, timeframes and dates from one
 * SQLiteSlicesStorage. Each query goes to the storage's instruments() part together with the
 * caller's timeout controller, and nothing is cached here, so an answer is as fresh as the
 * storage's. The two date lookups are defined in the source file, because they add a step: they
 * throw when the storage has no date.
 */
#pragma once

#include "QuotesCatalog/Database/SQLiteSlicesStorage.h"
#include "QuotesCatalog/IInstrumentCatalog.h"

namespace ortivel {

class InstrumentCatalog final : public IInstrumentCatalog
{
public:
    // The catalog keeps only a reference, so the storage must outlive it.
    explicit InstrumentCatalog(SQLiteSlicesStorage& storage) : storage_(storage) {}

    // The modifier is handed on as it comes, null included; the storage decides when to apply it.
    Ref<IInstruments> getInstruments(const std::string& priceStream, const ITimeframesModifier* modifier,
                                     IOperationTimeoutController* busy) override
    {
        return storage_.instruments().getInstruments(priceStream, modifier, busy);
    }

    std::vector<std::string> getPriceStreams(const std::string& instrument, IOperationTimeoutController* busy) override
    {
        return storage_.instruments().getPriceStreams(instrument, busy);
    }

    double getOldestQuoteDate(const std::string& instrument, const std::string& priceStream,
                              const std::string& timeframe, IOperationTimeoutController* busy) override;
    double getLatestQuoteDate(const std::string& instrument, const std::string& priceStream,
                              const std::string& timeframe, IOperationTimeoutController* busy) override;

    // resolvePriceStream() relies on this for a request that names no stream.
    std::string getDefaultPriceStream(const std::string& instrument, IOperationTimeoutController* busy) override
    {
        return storage_.instruments().getDefaultPriceStream(instrument, busy);
    }

    bool hasPriceStream(const std::string& instrument, const std::string& priceStream,
                        IOperationTimeoutController* busy) override
    {
        // The result converts to bool: zero means that the instrument lacks this stream, and
        // anything else that it has it.
        return storage_.instruments().countInstrument(instrument, priceStream, busy);
    }

    TimeframesPtr getTimeframes(const std::string& instrument, const std::string& priceStream,
                                IOperationTimeoutController* busy) override
    {
        return storage_.instruments().getTimeframes(instrument, priceStream, busy);
    }

    int getPrecision(const std::string& instrument, const std::string& priceStream,
                     IOperationTimeoutController* busy) override
    {
        return storage_.instruments().getPrecision(instrument, priceStream, busy);
    }

private:
    SQLiteSlicesStorage& storage_;
};

} // namespace ortivel
