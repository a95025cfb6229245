#pragma once
// Places in the content files, for error messages: a key as one step of a JSON pointer, and the
// line and column of a character of a file's text.
#include <cstddef>
#include <string>

namespace garrison {

inline std::string jsonPointerEscape(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

struct TextPlace {
    size_t line = 1;
    size_t column = 1;
};

// The place of the character at `offset` (0 for the first) in `text`, both counted from 1.
inline TextPlace textPlace(const std::string& text, size_t offset) {
    TextPlace p;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

} // namespace garrison
