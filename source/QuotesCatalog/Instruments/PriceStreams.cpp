/*
 * Groups streams by instrument and keeps one default in each group as they arrive.
 */
#include "QuotesCatalog/Instruments/PriceStreams.h"

#include <algorithm>

namespace ortivel {

bool PriceStreams::add(const std::string& instrument, PriceStreamEntry stream)
{
    if (instrument.empty() || stream.priceStream.empty())
        return false;
    // For a new name this stores the index that the push_back() below is about to fill.
    const auto [index, isNew] = indexByName_.try_emplace(instrument, instruments_.size());
    if (isNew) {
        instruments_.push_back({instrument, {}});
        stream.isDefault = true;
    }

    std::vector<PriceStreamEntry>& streams = instruments_[index->second].priceStreams;
    // Must precede the clearing of the flags, or a refused duplicate could leave the instrument
    // without a default. A new instrument has no streams yet, so its first one always passes.
    if (std::ranges::find(streams, stream.priceStream, &PriceStreamEntry::priceStream) != streams.end())
        return false;
    // If A comes first without a claim, it is the default; when B then claims to be, A loses the
    // flag, and a later C without a claim leaves B in place.
    if (stream.isDefault) {
        for (PriceStreamEntry& earlier : streams)
            earlier.isDefault = false;
    }
    streams.push_back(std::move(stream));
    return true;
}

} // namespace ortivel
