#pragma once
// `garrison profile show`: the stored profile as "KEY VALUE" lines, sorted by key.
#include <ostream>
#include <string>

namespace garrison {

// Prints every key of the profile at `path` (never creating, repairing or moving the file):
// ints plain, strings as JSON strings so spaces and quotes are visible. A key that would not
// read back as one word is printed as a JSON string too. Reads only, so it works beside a
// running game and in a read-only folder. A row the game reads as absent is left out and named
// on `err`. Returns 0, or 1 with the reason on `err` when the profile is absent or cannot be
// read.
int showProfile(const std::string& path, std::ostream& out, std::ostream& err);

} // namespace garrison
