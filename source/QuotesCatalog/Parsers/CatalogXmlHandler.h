#pragma once

#include "Platform/Xml/XmlParser.h"

#include <optional>
#include <string>

namespace ortivel {

/// What the readers of both catalogs share: once one has stopped or failed, the rest of the document is only checked
/// for being well-formed.
class CatalogXmlHandler : private zqexpat::IXmlParserHandler
{
public:
    /// The message that says which kind of catalog failed, around the cause.
    using FailureFormat = std::string (*)(std::string_view cause);

    /// Reads one document; false when the handler stopped. Throws OrtivelException when the text is malformed or the
    /// handler failed.
    bool read(std::string_view text, FailureFormat formatFailure);

protected:
    virtual void onStart(std::string_view name, const char* const* attributes) = 0;
    virtual void onEnd(std::string_view name) = 0;

    void stopUnless(bool goesOn) { isStopped_ = isStopped_ || !goesOn; }
    void fail(std::string cause);

    /// The attribute's value. When it is absent or empty, the handler fails unless it has already.
    std::string_view requireAttribute(std::string_view tag, const char* const* attributes, std::string_view name);

    bool isStopped() const { return isStopped_; }

private:
    void onElementStart(std::string_view name, const char** attributes) final;
    void onElementEnd(std::string_view name) final;

    bool isStopped_ = false;
    std::optional<std::string> failure_;
};

} // namespace ortivel
