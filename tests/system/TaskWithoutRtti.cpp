// Compiled with -fno-rtti, as some clients are.

#include <ortivel/ortivel.h>

namespace ortivel::test {

Task* createTaskWithoutRtti()
{
    struct Removal final : TThreadSafeAddRefImpl<Task>
    {
        int getType() override { return TaskType::RemoveQuotes; }
    };
    return new Removal;
}

} // namespace ortivel::test
