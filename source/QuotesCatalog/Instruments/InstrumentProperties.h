#pragma once

#include <string>

namespace ortivel {

/// The contract data of an instrument in one price stream; IInstrument explains the fields.
struct InstrumentProperties
{
    std::string contractCurrency;
    int precision = 0;
    double pointSize = 0.0;
    int instrumentType = 0;
    int baseUnitSize = 0;
    int contractMultiplier = 0;
};

} // namespace ortivel
