#pragma once
// Which model draws an object: a glTF file under content/models/. The runtime only carries the
// name; the window loads and draws it, and `garrison check` refuses a missing or unreadable one.
#include <string>

#include "platform/core/component.h"

namespace garrison {

class Model : public Component {
public:
    // Relative to content/models/, forward slashes: "guns/pistol.glb".
    std::string file;

    static void describe(Describer<Model>& d);
};

} // namespace garrison
