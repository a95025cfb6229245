#include "app/build_list_check.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/scene/json_file.h"
#include "platform/core/echo.h"
#include "platform/scene/scene_loader.h"

namespace garrison {

namespace fs = std::filesystem;

namespace {

// A key as one step of a JSON pointer.
std::string pointerStep(const std::string& key) {
    std::string s;
    for (char c : key) {
        if (c == '~')
            s += "~0";
        else if (c == '/')
            s += "~1";
        else
            s += c;
    }
    return s;
}

} // namespace

std::vector<std::string> buildListFaults(const std::string& contentDir, Registry& registry) {
    const fs::path scenes = fs::path(contentDir) / "scenes";
    const std::string file = (scenes / "build.json").string();
    std::vector<std::string> faults;
    auto fault = [&](const std::string& place, const std::string& reason) {
        faults.push_back(file + ": " + place + ": " + reason);
    };

    nlohmann::json doc;
    try {
        doc = readJsonFile(file, "file (every game needs its build list)");
    } catch (const JsonFileError& e) {
        faults.push_back(e.what());
        return faults;
    }
    if (!doc.is_object()) {
        fault("/", "expected a JSON object holding \"scenes\"");
        return faults;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes")
            fault("/" + pointerStep(it.key()),
                  "unknown key (the build list holds only \"scenes\")");
    if (!doc.contains("scenes")) {
        fault("/scenes", "missing: expected a list of scene files");
        return faults;
    }
    const nlohmann::json& list = doc["scenes"];
    if (!list.is_array()) {
        fault("/scenes", "expected a list of scene files");
        return faults;
    }
    if (list.empty()) {
        fault("/scenes", "the build list is empty (index 0, the splash, is needed)");
        return faults;
    }

    std::map<std::string, size_t> firstOfName; // a scene is loaded by its file's name
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/scenes/" + std::to_string(i);
        if (!list[i].is_string() || list[i].get<std::string>().empty()) {
            fault(at, "expected a scene file name");
            continue;
        }
        const std::string entry = list[i].get<std::string>();
        const std::string name = fs::path(entry).stem().string();
        auto [seen, fresh] = firstOfName.emplace(name, i);
        if (!fresh) {
            fault(at, "\"" + echo(entry) + "\": the scene " + echo(name) + " is listed already at /scenes/" +
                          std::to_string(seen->second));
            continue;
        }
        try {
            checkSceneFile((scenes / entry).string(), registry);
        } catch (const std::exception& e) {
            fault(at, e.what());
        }
    }
    if (list.size() < 2)
        fault("/scenes", "index 1, the main menu, is missing");
    if (!firstOfName.count(kWarZoneScene))
        fault("/scenes", std::string("the level ") + kWarZoneScene +
                             " is not listed (the main menu enters it by name)");
    return faults;
}

} // namespace garrison
