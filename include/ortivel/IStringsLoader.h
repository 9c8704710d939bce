#pragma once

#include <ortivel/Export.h>

namespace ortivel {

/// A text that the library lends to the client to be filled.
class ORTIVEL_API IString
{
public:
    /// Copies the text; null empties it.
    virtual void set(const char* text) = 0;

    /// The text, never null.
    virtual const char* get() = 0;

    /// Whether the text has no characters.
    virtual bool isEmpty() = 0;

protected:
    virtual ~IString() = default;
};

/// The client's translations of the library's messages. Called on any thread.
class ORTIVEL_API IStringsLoader
{
public:
    /// Puts the format with this id into `text` and returns true, or returns false to keep the English one. A format
    /// may reorder the placeholders of the original ("%1$s", "%2$d"); one that uses any other is ignored.
    virtual bool loadString(int localizationId, IString* text) = 0;

protected:
    ~IStringsLoader() = default;
};

} // namespace ortivel
