#pragma once
// Which model draws an object: a glTF file under content/models/. The runtime only carries the
// name; the window loads and draws it, and `garrison check` refuses a missing or unreadable one.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace garrison {

class Model : public Component {
public:
    // Relative to content/models/, forward slashes: "guns/pistol.glb".
    std::string file;
    // Other looks of the same thing (a soldier's kinds): each object is drawn with `file` or one
    // of these, chosen by its name, so a copy keeps its look and copies differ.
    std::vector<std::string> looks;

    // The file this object is drawn with.
    const std::string& fileFor(const std::string& objectName) const;

    static void describe(Describer<Model>& d);
};

} // namespace garrison
