#pragma once
// `garrison check` on the models a scene names: every Model component's file must be a path
// under CONTENT/models that holds a glTF model the window can draw.
#include <string>
#include <vector>

namespace garrison {

// Every fault of the Model components in the scene file, each "FILE: POINTER: reason" with the
// JSON pointer of the component's "file"; empty when all of them load. The scene file itself is
// assumed sound (checkSceneFile runs first).
std::vector<std::string> modelFaults(const std::string& sceneFile, const std::string& contentDir);

} // namespace garrison
