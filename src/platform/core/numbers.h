#pragma once
// Numbers and text, one way everywhere. Reading: all of the text, and nothing else, as a number
// of the asked type (no blanks, no trailing letters, within the type's range); console words,
// command-line flags and arguments all read numbers this way. Writing a real number: the shortest
// text that reads back as the same number.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace garrison {

#if defined(__EMSCRIPTEN__)
// emscripten 3.1.6's libc++ has std::from_chars and std::to_chars for whole numbers only; these
// give real numbers the same answers (numbers.cpp).
std::optional<double> readReal(std::string_view text);
std::optional<float> readRealFloat(std::string_view text);
char* writeReal(char* first, char* last, double value);
char* writeReal(char* first, char* last, float value);
#endif

template <class T>
std::optional<T> parseWhole(std::string_view text) {
#if defined(__EMSCRIPTEN__)
    if constexpr (std::is_same_v<T, double>)
        return readReal(text);
    else if constexpr (std::is_same_v<T, float>)
        return readRealFloat(text);
    else {
#endif
        T v{};
        const char* b = text.data();
        const char* e = b + text.size();
        auto r = std::from_chars(b, e, v);
        if (text.empty() || r.ec != std::errc() || r.ptr != e)
            return std::nullopt;
        return v;
#if defined(__EMSCRIPTEN__)
    }
#endif
}

// The shortest text that reads back as `value` (as std::to_chars writes it), into [first, last)
// (32 characters are always enough); returns the end.
template <class T>
char* writeShortest(char* first, char* last, T value) {
    static_assert(std::is_floating_point_v<T>);
#if defined(__EMSCRIPTEN__)
    return writeReal(first, last, value);
#else
    return std::to_chars(first, last, value).ptr;
#endif
}

} // namespace garrison
