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

// One of the player's own arms, seen in first person: on an object under the player with a
// `Model`, which the window draws round the weapon in hand (the right arm at its grip, the left
// where it holds the gun) and moves with it, rather than where the object stands.
class HeldArm : public Component {
public:
    enum class Side { right, left };
    Side side = Side::right;
    static void describe(Describer<HeldArm>& d);
};

GARRISON_ENUM(HeldArm::Side, {"right", 0}, {"left", 1});

} // namespace garrison
