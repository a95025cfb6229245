/*
 * Reads the list of scenes under a content folder into parallel lists and gathers what is wrong as
 * text instead of throwing. A document that offers no usable list ends the reading early, while an
 * unknown key or a faulty entry is noted and reading goes on, so one call can report several
 * faults. Lookup by name searches the names gathered here.
 */
#include "platform/scene/build_list.h"

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/echo.h"
#include "platform/scene/json_file.h"
#include "platform/scene/json_places.h"

namespace garrison {

namespace fs = std::filesystem;

// The result is a build index, not a position in the file's list. Names are unique by then, so the
// first match is the only one.
int BuildList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

BuildList readBuildList(const std::string& contentDir) {
    const fs::path scenes = fs::path(contentDir) / "scenes";
    BuildList b;
    b.file = (scenes / "build.json").string();
    auto fault = [&](const std::string& place, const std::string& reason) {
        b.faults.push_back(b.file + ": " + place + ": " + reason);
    };

    nlohmann::json doc;
    try {
        doc = readJsonFile(b.file, "file (every game needs its build list)");
    } catch (const JsonFileError& e) {
        // The exception's text already starts with the file name, so it bypasses the lambda, which
        // would put the name in twice.
        b.faults.push_back(e.what());
        return b;
    }
    if (!doc.is_object()) {
        fault("/", "expected a JSON object holding \"scenes\"");
        return b;
    }
    // a misspelt key would otherwise be dropped without a word, as scene files never are
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes")
            fault("/" + jsonPointerEscape(it.key()),
                  "unknown key (the build list holds only \"scenes\")");
    if (!doc.contains("scenes")) {
        fault("/scenes", "missing: expected a list of scene files");
        return b;
    }
    const nlohmann::json& list = doc["scenes"];
    if (!list.is_array()) {
        fault("/scenes", "expected a list of scene files");
        return b;
    }
    if (list.empty()) {
        fault("/scenes", "the build list is empty (index 0, the splash, is needed)");
        return b;
    }
    b.count = list.size();
    std::map<std::string, size_t> firstOfName; // a scene is loaded by its file's name
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/scenes/" + std::to_string(i);
        if (!list[i].is_string() || list[i].get<std::string>().empty()) {
            fault(at, "expected a scene file name");
            continue;
        }
        const std::string entry = list[i].get<std::string>();
        const std::string name = fs::path(entry).stem().string();
        // emplace keeps the first position when the name is taken: "a.json" then "old/a.json" both
        // give "a", and the second is reported as listed at /scenes/0.
        auto [seen, fresh] = firstOfName.emplace(name, i);
        if (!fresh) {
            fault(at, "\"" + echo(entry) + "\": the scene " + echo(name) +
                          " is listed already at /scenes/" + std::to_string(seen->second));
            continue;
        }
        // These four grow together, or build indexes would stop matching. With entry 1 of three
        // faulty, entry 2 gets build index 1 and listed[1] is 2.
        b.names.push_back(name);
        b.files.push_back((scenes / entry).string());
        b.entries.push_back(entry);
        b.listed.push_back(i);
    }
    return b;
}

} // namespace garrison
