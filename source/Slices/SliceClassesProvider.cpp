/*
 * Finds a slice class by comparing the name exactly, with case, against each class that the
 * provider owns.
 */
#include "Slices/SliceClassesProvider.h"

namespace ortivel {

const ISliceClass* SliceClassesProvider::getSliceClass(std::string_view name) const
{
    const ISliceClass* const classes[] = {&minutes_, &hours_, &days_, &weeks_, &months_, &tenSeconds_};
    for (const ISliceClass* sliceClass : classes) {
        if (name == sliceClass->getName())
            return sliceClass;
    }
    return nullptr;
}

} // namespace ortivel
