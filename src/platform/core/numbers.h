#pragma once
// Reading a number from text: all of the text, and nothing else, as a number of the asked type
// (no blanks, no trailing letters, within the type's range). Console words, command-line flags
// and arguments all read numbers this one way.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace garrison {

template <class T>
std::optional<T> parseWhole(std::string_view text) {
    T v{};
    const char* b = text.data();
    const char* e = b + text.size();
    auto r = std::from_chars(b, e, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

} // namespace garrison
