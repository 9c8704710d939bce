#pragma once

#include "BarBuilding/BarQuery.h"
#include "Common/Counting/Ref.h"
#include "QuotesCatalog/ServerCatalogItem.h"

#include <ortivel/IPrepareQuotesTask.h>

namespace ortivel {

/// A prepare task of either kind. It never changes, and holds no reference on its callback.
class BasePrepareQuotesTask : public BarQueryTask<IPrepareQuotesTask2>
{
public:
    int getType() final { return TaskType::PrepareQuotes; }
    int getMinCount() final { return query().count; }
    IPrepareQuotesCallback* getCallback() final { return retain(callback_).detach(); }

protected:
    BasePrepareQuotesTask(BarQuery query, IPrepareQuotesCallback* callback)
        : BarQueryTask(std::move(query)), callback_(callback)
    {}

private:
    IPrepareQuotesCallback* const callback_;
};

/// Goes back in time until the cache holds a number of candles.
class MinCountPrepareTask final : public BasePrepareQuotesTask
{
public:
    MinCountPrepareTask(BarQuery query, IPrepareQuotesCallback* callback)
        : BasePrepareQuotesTask(std::move(query), callback)
    {}

    int getSubTaskCount() override { return query().getEffectiveCount(); }
};

/// Downloads the slices that a date range lacked when the task was created.
class StandartPrepareQuotesTask final : public BasePrepareQuotesTask
{
public:
    StandartPrepareQuotesTask(BarQuery query, IPrepareQuotesCallback* callback, ServerCatalogItemList slices)
        : BasePrepareQuotesTask(std::move(query), callback), slices_(std::move(slices))
    {}

    int getSubTaskCount() override { return static_cast<int>(slices_.size()); }
    const ServerCatalogItemList& slices() const { return slices_; }

private:
    const ServerCatalogItemList slices_;
};

} // namespace ortivel
