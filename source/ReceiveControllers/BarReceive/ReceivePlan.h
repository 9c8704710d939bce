#pragma once

#include "ReceiveControllers/BarReceive/ReceiveServices.h"
#include "ReceiveControllers/ExternalLoader/LoadQuotesRequests.h"

namespace ortivel {

/// Where each part of a bar request comes from. The parts do not overlap, and they meet at candle bounds:
///
///     start           switch date                 seam              end
///       | whole-history |  stored minute or hour   |  the client's   |
///       |     slice     |          slices          |     loader      |
struct ReceivePlan
{
    struct LoaderStage
    {
        LoadRange range;
        LoadBarForm form;
        /// False when the loader's bars are the requested candles already.
        bool needsBuilder;
    };

    /// The bars of [from, to) in these slices, which come newest first.
    struct StoredStage
    {
        SlicesIteratorPtr slices;
        double from;
        double to;
    };

    /// The requested range, widened to whole candles; 0 where it is open.
    double start = 0.0;
    double end = 0.0;

    std::optional<LoaderStage> loader;

    /// Newest first.
    std::vector<StoredStage> stored;
};

/// The catalog claims a slice that the storage does not have. A repair puts that right.
class StoredDataLost : public OrtivelException
{
public:
    explicit StoredDataLost(const OrtivelException& cause) : OrtivelException(cause) {}
};

/// Plans a request from the catalog, the newest stored quote and the clock, and writes nothing. Unless everything comes
/// from the loader, the query's price stream is resolved and the caller holds the cache's read lock.
ReceivePlan planReceive(const ReceiveServices& services, const BarQuery& query, Period period, ReceiveModes modes,
                        IOperationTimeoutController& busy);

} // namespace ortivel
