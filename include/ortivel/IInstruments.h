#pragma once

#include <ortivel/IInstrument.h>

namespace ortivel {

/// A list of instruments with distinct names that never changes.
class ORTIVEL_API IInstruments : public IAddRef
{
public:
    /// The number of instruments.
    virtual int size() = 0;

    /// The instrument at the index, which the caller releases; null outside the list.
    virtual IInstrument* getAt(int index) = 0;

    /// The instrument of exactly this name, which the caller releases; null when there is none.
    virtual IInstrument* findByName(const char* name) = 0;

protected:
    ~IInstruments() override = default;
};

/// A reserved name: no operation takes or returns one.
class ORTIVEL_API IInstrumentList
{};

} // namespace ortivel
