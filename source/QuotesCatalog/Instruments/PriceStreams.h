#pragma once

#include "QuotesCatalog/Instruments/ITimeframes.h"
#include "QuotesCatalog/Instruments/InstrumentProperties.h"

#include <map>

namespace ortivel {

struct PriceStreamEntry
{
    std::string priceStream;
    bool isDefault = false;
    InstrumentProperties properties;
    /// Never null.
    TimeframesPtr timeframes;
};

struct InstrumentEntry
{
    std::string name;
    /// Exactly one of them is the default.
    std::vector<PriceStreamEntry> priceStreams;
};

/// The server's list of instruments, on its way from the parser to the database.
class PriceStreams
{
public:
    /// False, with nothing changed, for an empty name and for a stream that the instrument has already. An instrument's
    /// default is the last stream that claims to be, or else its first.
    bool add(const std::string& instrument, PriceStreamEntry stream);

    /// In the order in which their names first came.
    const std::vector<InstrumentEntry>& instruments() const { return instruments_; }

private:
    std::vector<InstrumentEntry> instruments_;
    std::map<std::string, std::size_t> indexByName_;
};

} // namespace ortivel
