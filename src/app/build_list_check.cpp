/*
 * Judges the scene list by adding to the faults readBuildList found: scenes that fail
 * checkSceneFile, a missing main menu and an unlisted war zone.
 */
#include "app/build_list_check.h"

#include "platform/scene/build_list.h"
#include "platform/scene/scene_loader.h"

namespace garrison {

std::vector<std::string> buildListFaults(const std::string& contentDir, Registry& registry) {
    BuildList b = readBuildList(contentDir);
    std::vector<std::string> faults = b.faults;
    if (b.count == 0)
        return faults; // no list to judge further
    auto fault = [&](const std::string& place, const std::string& reason) {
        faults.push_back(b.file + ": " + place + ": " + reason);
    };
    // The try sits inside the loop so that one bad scene does not hide the faults of those after
    // it. The pointer's index comes from listed[k], not from k.
    for (size_t k = 0; k < b.files.size(); ++k) {
        try {
            checkSceneFile(b.files[k], registry);
        } catch (const std::exception& e) {
            fault("/scenes/" + std::to_string(b.listed[k]), e.what());
        }
    }
    if (b.count < 2)
        fault("/scenes", "index 1, the main menu, is missing");
    if (b.indexOf(kWarZoneScene) < 0)
        fault("/scenes", std::string("the level ") + kWarZoneScene +
                             " is not listed (the main menu enters it by name)");
    return faults;
}

} // namespace garrison
