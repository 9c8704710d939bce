#pragma once

#include "QuotesCatalog/IInstrumentCatalog.h"
#include "QuotesCatalog/ILocalQuotesCatalogModifier.h"
#include "QuotesCatalog/IQuotesCatalog.h"

namespace ortivel {

class IServerInstrumentCatalogModifier;
class IServerQuotesCatalogModifier;

/// The five faces of one catalog database. They live as long as the facade.
class IQuotesCatalogFacade
{
public:
    virtual IQuotesCatalog& getQuotesCatalog() = 0;
    virtual IInstrumentCatalog& getInstrumentCatalog() = 0;
    virtual IServerQuotesCatalogModifier& getServerQuotesCatalogModifier() = 0;
    virtual IServerInstrumentCatalogModifier& getServerInstrumentCatalogModifier() = 0;
    virtual ILocalQuotesCatalogModifier& getLocalQuotesCatalogModifier() = 0;

protected:
    ~IQuotesCatalogFacade() = default;
};

} // namespace ortivel
