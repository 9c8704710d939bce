#pragma once

#include "QuotesCatalog/Parsers/XmlQutesCatalogParser.h"
#include "QuotesCatalog/ServerCatalogItem.h"
#include "Slices/ISliceClass.h"

namespace ortivel {

/// Turns the file names of one quotes catalog into slices. A name that stands for none is skipped, so it never stops
/// the parse.
class CatalogBarItemParserCallback final : public IQuotesCatalogParserCallback
{
public:
    CatalogBarItemParserCallback(const ISliceClassesProvider& sliceClasses, std::string instrument,
                                 std::string priceStream)
        : sliceClasses_(sliceClasses), instrument_(std::move(instrument)), priceStream_(std::move(priceStream))
    {}

    bool onExpired(std::string_view text) override;
    bool onFile(std::string_view name, std::string_view crc) override;

    /// In the document's order.
    const ServerCatalogItemList& getItems() const { return items_; }

    /// 0 when the catalog gives none.
    double getExpiry() const { return expiry_; }

private:
    const ISliceClassesProvider& sliceClasses_;
    const std::string instrument_;
    const std::string priceStream_;
    ServerCatalogItemList items_;
    double expiry_ = 0.0;
};

} // namespace ortivel
