#include "Common/Errors/AssertException.h"

#include <string>

namespace ortivel {

void throwAssertException(const char* message)
{
    throw AssertException(message ? message : kUnknownException);
}

void throwAssertException(const char* function, const char* file, int line)
{
    throw AssertException(std::string("Assert exception in function ") + function + " in the file " + file + ", line " +
                          std::to_string(line));
}

} // namespace ortivel
