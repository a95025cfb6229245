#pragma once
// Outside text (a link, an identifier from the settings, a name from a file, a console word) that
// an error message or a log line repeats. Echoed, it stays on its own line and short: a line
// break in a link cannot forge a second log line, and a 100 MB identifier prints 80 characters.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace garrison {

// The most characters an echoed value prints, the "..." that marks a cut included.
inline constexpr size_t kEchoLength = 80;

// `text` with every control character written as an escape (\n, \t, \r, \xNN): one line,
// whatever it holds.
std::string escapeControls(std::string_view text);

// `value` escaped as above, then cut to at most kEchoLength characters (whole UTF-8 characters,
// never half of one) ending in "..." when it was longer.
std::string echo(std::string_view value);
// The same with room for `most` characters (at least 4), for text that is longer by nature: a
// path, or a library's own message that itself quotes a file.
std::string echo(std::string_view value, size_t most);

} // namespace garrison
