#include "Common/Errors/Localization.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>

namespace ortivel {

namespace {

constexpr std::size_t kMaxMessageLength = 4095;

std::atomic<IStringsLoader*> stringsLoader{nullptr};

class String final : public IString
{
public:
    void set(const char* text) override { text_ = text ? text : ""; }
    const char* get() override { return text_.c_str(); }
    bool isEmpty() override { return text_.empty(); }

private:
    std::string text_;
};

/// Translations have a numbering of their own, which skips an id after each of these messages.
int getLocalizationId(int messageId)
{
    constexpr int kFirstDistance = 10;
    constexpr int kLastBeforeGap[] = {11020, 11052, 11053, 11056, 11059, 11063, 11069};
    const auto gaps = std::ranges::count_if(kLastBeforeGap, [&](int last) { return last < messageId; });
    return messageId + kFirstDistance + static_cast<int>(gaps);
}

std::optional<std::string> loadTranslation(int messageId)
{
    IStringsLoader* const loader = stringsLoader;
    String text;
    try {
        if (loader && loader->loadString(getLocalizationId(messageId), &text) && !text.isEmpty())
            return text.get();
    } catch (...) {
        // The failure being described matters more than its translation.
    }
    return std::nullopt;
}

/// The argument that a placeholder such as "%2$d" stands for, if it has that number and that type.
std::optional<std::string> expand(std::string_view placeholder, std::span<const MessageArgument> arguments)
{
    const auto index = static_cast<std::size_t>(placeholder[1] - '1');
    if (index >= arguments.size())
        return std::nullopt;
    if (const auto* text = std::get_if<std::string_view>(&arguments[index]); text && placeholder.ends_with("$s"))
        return std::string(*text);
    if (const auto* number = std::get_if<int>(&arguments[index]); number && placeholder.ends_with("$d"))
        return std::to_string(*number);
    return std::nullopt;
}

/// A translation is outside input and must not reach printf. Nothing results when it holds a conversion that does not
/// fit the arguments.
std::optional<std::string> substitute(std::string_view format, std::span<const MessageArgument> arguments)
{
    constexpr std::size_t kPlaceholderLength = std::string_view("%1$s").size();
    std::string text;
    while (!format.empty()) {
        if (format.front() != '%' || format.starts_with("%%")) {
            text += format.front();
            format.remove_prefix(format.front() == '%' ? 2 : 1);
            continue;
        }
        const auto value =
            format.size() < kPlaceholderLength ? std::nullopt : expand(format.substr(0, kPlaceholderLength), arguments);
        if (!value)
            return std::nullopt;
        text += *value;
        format.remove_prefix(kPlaceholderLength);
    }
    return text;
}

} // namespace

void setStringsLoader(IStringsLoader* loader)
{
    stringsLoader = loader;
}

std::string formatMessage(int messageId, std::string_view defaultFormat,
                          std::initializer_list<MessageArgument> arguments)
{
    std::optional<std::string> text = loadTranslation(messageId);
    if (text && !std::empty(arguments))
        text = substitute(*text, arguments);
    if (!text)
        text = substitute(defaultFormat, arguments);
    return text.value().substr(0, kMaxMessageLength);
}

} // namespace ortivel
