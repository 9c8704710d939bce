#pragma once

#include <ortivel/IStringsLoader.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace ortivel {

using MessageArgument = std::variant<std::string_view, int>;

/// Sets the process's source of translations, or none. No reference is taken.
void setStringsLoader(IStringsLoader* loader);

/// The finished text of a message: the client's translation if it has a usable one, else `defaultFormat`, with
/// "%1$s" and "%2$d" replaced by the arguments. A message without arguments is returned as it stands.
std::string formatMessage(int messageId, std::string_view defaultFormat,
                          std::initializer_list<MessageArgument> arguments = {});

} // namespace ortivel
