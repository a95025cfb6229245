#pragma once
// `garrison check` on content/scenes/build.json: the list the engine opens scenes from.
#include <string>
#include <vector>

namespace garrison {

class Registry;

// The scene the main menu's war-zone button enters by name.
inline constexpr const char* kWarZoneScene = "VovOvo";

// Every fault of CONTENT/scenes/build.json, each "FILE: PLACE: reason" (PLACE a JSON pointer or
// line:column); empty when the list is sound. Sound means: a JSON object holding only "scenes",
// a non-empty list of file names, each a readable and valid scene file listed once, the splash
// (index 0) and the main menu (index 1) present, and the war zone listed.
std::vector<std::string> buildListFaults(const std::string& contentDir, Registry& registry);

} // namespace garrison
