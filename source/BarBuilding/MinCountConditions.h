#pragma once

#include "Slices/ILocalBarQuotesReceiver.h"

namespace ortivel {

/// The last element of a chain: it counts finished candles and stops the reading with the one that satisfies it.
class IMinCountCondition : public ILocalBarQuotesReceiver
{
public:
    /// Once true, it stays so.
    virtual bool isSatisfied() const = 0;
};

/// Satisfied by a number of candles.
class MinCountCondition : public IMinCountCondition
{
public:
    explicit MinCountCondition(int min) : missing_(min) {}

    bool onBar(const Bar& /*bar*/) override
    {
        if (!isSatisfied())
            --missing_;
        return !isSatisfied();
    }

    bool isSatisfied() const override { return missing_ <= 0; }

private:
    int missing_;
};

/// Also satisfied by the first candle at or before a date.
class MinCountDateCondition final : public MinCountCondition
{
public:
    MinCountDateCondition(int min, double limitDate) : MinCountCondition(min), limitDate_(limitDate) {}

    bool onBar(const Bar& bar) override
    {
        reached_ = reached_ || bar.date <= limitDate_;
        return MinCountCondition::onBar(bar);
    }

    bool isSatisfied() const override { return reached_ || MinCountCondition::isSatisfied(); }

private:
    const double limitDate_;
    bool reached_ = false;
};

/// Never satisfied: the reading goes on to the end of its range.
class MinCountEmptyCondition final : public IMinCountCondition
{
public:
    bool onBar(const Bar& /*bar*/) override { return true; }
    bool isSatisfied() const override { return false; }
};

} // namespace ortivel
