#pragma once

#include "BarBuilding/BarQuery.h"
#include "Common/Counting/Ref.h"

#include <ortivel/IReceiveBarQuotesTask.h>

namespace ortivel {

/// It never changes, and holds a reference on its callback, which may be null.
class ReceiveBarQuotesTask final : public BarQueryTask<IReceiveBarQuotesTask2>
{
public:
    ReceiveBarQuotesTask(BarQuery query, IReceiveBarQuotesCallback* callback)
        : BarQueryTask(std::move(query)), callback_(retain(callback))
    {}

    int getType() override { return TaskType::ReceiveBarQuotes; }
    int getCount() override { return query().count; }
    IReceiveBarQuotesCallback* getCallback() override { return Ref<IReceiveBarQuotesCallback>(callback_).detach(); }

private:
    const Ref<IReceiveBarQuotesCallback> callback_;
};

} // namespace ortivel
