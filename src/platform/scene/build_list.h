#pragma once
// The build list, CONTENT/scenes/build.json: the scenes a session opens by build index (0 the
// splash, 1 the main menu) or by name (a scene file's name without its extension). The engine
// reads it to run and `garrison check` reads it to judge it; both go through here, so a list
// the check passes is exactly a list a session runs.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace garrison {

struct BuildList {
    std::string file;                 // CONTENT/scenes/build.json
    std::vector<std::string> names;   // by build index
    std::vector<std::string> files;   // by build index: CONTENT/scenes/ENTRY
    std::vector<std::string> entries; // by build index: the entry as written
    std::vector<size_t> listed;       // by build index: its position in the file's list
    size_t count = 0; // entries in the file's list, faulty ones too; 0 when there is no list
    // Every fault, each "FILE: PLACE: reason" (PLACE a JSON pointer or "line L:C"). The rules:
    // a JSON object holding only "scenes", a non-empty list of non-empty file names, each scene
    // name listed once. A faulty entry is left out of the lists above.
    std::vector<std::string> faults;

    int indexOf(std::string_view name) const; // -1 when not listed
};

// Reads and checks the list; a missing or unreadable file is a fault too.
BuildList readBuildList(const std::string& contentDir);

} // namespace garrison
