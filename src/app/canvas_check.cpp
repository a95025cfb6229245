/*
 * Checks the interface part of a scene: it finds root objects named Canvas and walks everything
 * below them, reporting elements with no Layout, with a second one, or with layout numbers out of
 * range. Both entry points turn their input into JSON and hand it to faultsOf, which starts a Walk
 * at the children of each Canvas. From there element and children call each other down the tree,
 * carrying the JSON pointer that a fault names. Input that cannot be read as JSON gives an empty
 * list.
 */
#include "app/canvas_check.h"

#include <nlohmann/json.hpp>

#include "platform/scene/json_file.h"

namespace garrison {

namespace {

using Json = nlohmann::json;

struct Walk {
    const std::string& file;
    std::vector<std::string>& faults;

    void fault(const std::string& pointer, const std::string& reason) {
        faults.push_back(file + ": " + pointer + ": " + reason);
    }

    static const Json* field(const Json& component, const char* name) {
        auto it = component.find(name);
        return it == component.end() ? nullptr : &*it;
    }
    // A pair of fractions from 0 to 1 (anchors and pivot are fractions of a rectangle).
    bool fractions(const Json* v) {
        if (!v || !v->is_array() || v->size() != 2)
            return true; // absent: the default; a wrong shape is the loader's fault
        for (const Json& n : *v)
            if (!n.is_number() || n.get<double>() < 0.0 || n.get<double>() > 1.0)
                return false;
        return true;
    }

    void layout(const Json& c, const std::string& at, const std::string& name) {
        for (const char* f : {"anchorMin", "anchorMax", "pivot"})
            if (!fractions(field(c, f)))
                fault(at + "/" + f, std::string(f) + " of " + name + " must be two fractions from 0 to 1");
        const Json* lo = field(c, "anchorMin");
        const Json* hi = field(c, "anchorMax");
        // An anchor that is absent or malformed counts as the centre in the comparisons below.
        // With anchorMin [0.6, 0.2] and no anchorMax, loX 0.6 exceeds hiX 0.5 and a fault is
        // reported.
        double loX = 0.5, loY = 0.5, hiX = 0.5, hiY = 0.5;
        if (lo && lo->is_array() && lo->size() == 2 && (*lo)[0].is_number() && (*lo)[1].is_number())
            loX = (*lo)[0].get<double>(), loY = (*lo)[1].get<double>();
        if (hi && hi->is_array() && hi->size() == 2 && (*hi)[0].is_number() && (*hi)[1].is_number())
            hiX = (*hi)[0].get<double>(), hiY = (*hi)[1].get<double>();
        if (loX > hiX || loY > hiY)
            fault(at + "/anchorMax", "anchorMax of " + name + " lies left of or above its anchorMin");
        if (const Json* s = field(c, "size"); s && s->is_array() && s->size() == 2) {
            // a fixed axis needs a size; a stretched one may shrink its span
            bool fixedX = loX == hiX, fixedY = loY == hiY;
            // Anchors [0, 0.5] and [1, 0.5] stretch the element in x and fix it in y, so size
            // [-20, 40] passes while [-20, -40] is a fault.
            if ((fixedX && (*s)[0].is_number() && (*s)[0].get<double>() < 0) ||
                (fixedY && (*s)[1].is_number() && (*s)[1].get<double>() < 0))
                fault(at + "/size", "size of " + name + " is negative where it does not stretch");
        }
        if (const Json* f = field(c, "fontSize"); f && f->is_number() && !(f->get<double>() > 0))
            fault(at + "/fontSize", "fontSize of " + name + " must be above 0");
    }

    void element(const Json& o, const std::string& at) {
        if (!o.is_object())
            return;
        // value uses its default only when the key is absent and throws when the key holds another
        // type, so the document must already have passed the loader's type checks.
        std::string name = o.value("name", std::string("?"));
        bool placed = false;
        if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
            for (std::size_t i = 0; i < cs->size(); ++i) {
                const Json& c = (*cs)[i];
                if (c.is_object() && c.value("type", std::string()) == "Layout") {
                    if (placed)
                        fault(at + "/components/" + std::to_string(i), name + " has a second Layout");
                    // Stays set, so a third Layout is reported like the second. Extra ones still
                    // have their numbers checked.
                    placed = true;
                    layout(c, at + "/components/" + std::to_string(i), name);
                }
            }
        if (!placed)
            fault(at, name + " is under the Canvas but has no Layout to place it on the screen");
        // Runs even when this element has faults, so one pass reports the whole subtree.
        children(o, at);
    }

    void children(const Json& o, const std::string& at) {
        auto cs = o.find("children");
        if (cs == o.end() || !cs->is_array())
            return;
        for (std::size_t i = 0; i < cs->size(); ++i)
            element((*cs)[i], at + "/children/" + std::to_string(i));
    }
};

std::vector<std::string> faultsOf(const Json& doc, const std::string& file) {
    std::vector<std::string> faults;
    if (doc.is_discarded() || !doc.is_object())
        return faults;
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array())
        return faults;
    Walk walk{file, faults};
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const Json& root = (*objects)[i];
        if (root.is_object() && root.value("name", std::string()) == "Canvas")
            walk.children(root, "/objects/" + std::to_string(i));
    }
    return faults;
}

} // namespace

std::vector<std::string> canvasFaults(const std::string& text, const std::string& file) {
    // With exceptions off, text that is not JSON comes back as a discarded value, which faultsOf
    // answers with an empty list.
    return faultsOf(Json::parse(text, nullptr, false, /*ignore_comments=*/true), file);
}

std::vector<std::string> canvasFaultsOfFile(const std::string& file) {
    try {
        return faultsOf(readJsonFile(file, "scene file"), file);
    } catch (const JsonFileError&) {
        return {}; // the loader's to report
    }
}

} // namespace garrison
