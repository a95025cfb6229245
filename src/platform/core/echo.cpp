/*
 * Turns text into something printable by replacing control bytes with visible escapes; echo also
 * bounds the printed length. Both paths share isControl and appendEscaped. echo walks the value
 * once, appending as it goes, and remembers where to cut in case the rest proves too long.
 */
#include "platform/core/echo.h"

namespace garrison {

namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

void appendEscaped(std::string& out, unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    switch (c) {
    case '\n':
        out += "\\n";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
}

} // namespace

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isControl(c))
            appendEscaped(out, c);
        else
            out += ch;
    }
    return out;
}

std::string echo(std::string_view value) {
    return echo(value, kEchoLength);
}

std::string echo(std::string_view value, size_t most) {
    // The floor of 4 keeps room for one character before the dots and stops the subtraction below
    // from wrapping around.
    most = std::max<size_t>(most, 4);
    // Characters are counted as printed: an escape is as many characters as it shows, and a
    // UTF-8 sequence is one.
    std::string out;
    size_t chars = 0;
    size_t i = 0;
    const size_t kept = most - 3;     // room for the "..." when the value is longer
    size_t cutAt = std::string::npos; // out.size() once `kept` characters are in
    while (i < value.size()) {
        auto c = static_cast<unsigned char>(value[i]);
        size_t len = 1, width = 1;
        if (isControl(c))
            width = (c == '\n' || c == '\t' || c == '\r') ? 2 : 4;
        else if (c >= 0xf0)
            len = 4;
        else if (c >= 0xe0)
            len = 3;
        else if (c >= 0xc0)
            len = 2;
        len = std::min(len, value.size() - i);
        // Noted before the append, so the cut falls between two steps and never inside an escape.
        // With most 5, kept is 2: for "abcdef" cutAt becomes 2 at 'c', then 'f' would be a sixth
        // character and the result is "ab...", while "abcde" prints whole.
        if (chars + width > kept && cutAt == std::string::npos)
            cutAt = out.size();
        if (chars + width > most) {
            out.resize(cutAt);
            out += "...";
            return out;
        }
        if (isControl(c))
            appendEscaped(out, c);
        else
            out.append(value.substr(i, len));
        chars += width;
        i += len;
    }
    return out;
}

} // namespace garrison
