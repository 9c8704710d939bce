#pragma once

#include "Common/Errors/Error.h"
#include "Common/Timeouts/ICancelController.h"
#include "QuotesCatalog/Instruments/PriceStreams.h"
#include "QuotesCatalog/Parsers/XMLInstrumentCatalogParser.h"

namespace ortivel {

/// Checks and converts the texts of one instrument catalog. It stops the parse at the first that is wrong, with an
/// error, and when its task is cancelled, without one.
class InstrumentCatalogParserController final : public IInstrumentCatalogParserCallback
{
public:
    explicit InstrumentCatalogParserController(const ICancelController* task = nullptr) : task_(task) {}

    bool onExpired(std::string_view text) override;
    bool onSymbol(SymbolAttributes symbol) override;
    bool onTimeframe(TimeframeAttributes timeframe) override;
    bool onSymbolEnd() override;

    const PriceStreams& getPriceStreams() const { return priceStreams_; }

    /// 0 when the catalog gives none.
    double getExpiry() const { return expiry_; }

    /// Null when nothing was wrong.
    const ErrorPtr& getError() const { return error_; }

private:
    bool goesOn() const { return !error_ && !(task_ && task_->isCancelled()); }
    void reject(const std::string& cause);
    bool addSymbol();

    const ICancelController* const task_;
    PriceStreams priceStreams_;
    double expiry_ = 0.0;
    ErrorPtr error_;

    SymbolAttributes symbol_;
    std::vector<TimeframeAttributes> timeframes_;
};

} // namespace ortivel
