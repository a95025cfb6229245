#include "app/canvas_check.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/echo.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_loader.h"

namespace garrison {

namespace {

using Json = nlohmann::json;

// One fault: its kind in words that fit every element, and its own words for a fault alone.
struct Fault {
    std::string kind, pointer, name, reason;
};

struct Walk {
    std::vector<Fault>& faults;

    void fault(const std::string& pointer, const std::string& name, const std::string& kind,
               const std::string& reason) {
        faults.push_back(Fault{kind, pointer, name, reason});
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

    // A layout's faults; its tall variant's too, checked as it is drawn: the variant's values
    // over the layout's own. A fault of the variant is one that a value it gives takes part in,
    // and it is reported at that value (`.../tall/anchorMax`).
    void layout(const Json& c, const std::string& at, const std::string& name) {
        placement(c, nullptr, at, name);
        if (const Json* tall = field(c, "tall"); tall && tall->is_object()) {
            Json merged = c;
            for (const auto& [key, value] : tall->items())
                if (!value.is_null())
                    merged[key] = value;
            placement(merged, tall, at, name);
        }
    }

    void placement(const Json& c, const Json* tall, const std::string& at,
                   const std::string& name) {
        const std::string which = tall ? "tall " : "";
        auto given = [&](const char* f) { return !tall || field(*tall, f); };
        auto place = [&](const char* f) { return at + (tall ? "/tall/" : "/") + f; };
        for (const char* f : {"anchorMin", "anchorMax", "pivot"})
            if (given(f) && !fractions(field(c, f)))
                fault(place(f), name, std::string(which) + f + " must be two fractions from 0 to 1",
                      std::string(which) + f + " of " + name +
                          " must be two fractions from 0 to 1");
        const Json* lo = field(c, "anchorMin");
        const Json* hi = field(c, "anchorMax");
        double loX = 0.5, loY = 0.5, hiX = 0.5, hiY = 0.5;
        if (lo && lo->is_array() && lo->size() == 2 && (*lo)[0].is_number() && (*lo)[1].is_number())
            loX = (*lo)[0].get<double>(), loY = (*lo)[1].get<double>();
        if (hi && hi->is_array() && hi->size() == 2 && (*hi)[0].is_number() && (*hi)[1].is_number())
            hiX = (*hi)[0].get<double>(), hiY = (*hi)[1].get<double>();
        bool anchorsGiven = given("anchorMin") || given("anchorMax");
        if (anchorsGiven && (loX > hiX || loY > hiY))
            fault(place(given("anchorMax") ? "anchorMax" : "anchorMin"), name,
                  which + "anchorMax lies left of or above anchorMin",
                  which + "anchorMax of " + name + " lies left of or above its anchorMin");
        if (const Json* s = field(c, "size");
            s && s->is_array() && s->size() == 2 && (anchorsGiven || given("size"))) {
            // a fixed axis needs a size; a stretched one may shrink its span
            bool fixedX = loX == hiX, fixedY = loY == hiY;
            if ((fixedX && (*s)[0].is_number() && (*s)[0].get<double>() < 0) ||
                (fixedY && (*s)[1].is_number() && (*s)[1].get<double>() < 0))
                fault(place(given("size")        ? "size"
                            : given("anchorMax") ? "anchorMax"
                                                 : "anchorMin"),
                      name,
                      tall ? "tall size is negative where it does not stretch"
                           : "a size is negative where it does not stretch",
                      which + "size of " + name + " is negative where it does not stretch");
        }
        if (const Json* f = field(c, "fontSize");
            given("fontSize") && f && f->is_number() && !(f->get<double>() > 0))
            fault(place("fontSize"), name, which + "fontSize must be above 0",
                  which + "fontSize of " + name + " must be above 0");
    }

    // `run` and `play` look before the loader has vouched for the file: a wrong type is passed
    // over, and a tree deeper than the loader takes is its fault to report, not a walk to make
    void element(const Json& o, const std::string& at, int depth) {
        if (!o.is_object() || depth > SceneLoader::kMaxDepth)
            return;
        const auto n = o.find("name");
        const std::string name = n != o.end() && n->is_string() ? echo(n->get<std::string>()) : "?";
        bool placed = false;
        if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
            for (std::size_t i = 0; i < cs->size(); ++i) {
                const Json& c = (*cs)[i];
                if (c.is_object() && c.value("type", Json()) == "Layout") {
                    if (placed)
                        fault(at + "/components/" + std::to_string(i), name,
                              "an element has a second Layout", name + " has a second Layout");
                    placed = true;
                    layout(c, at + "/components/" + std::to_string(i), name);
                }
            }
        if (!placed)
            fault(at, name, "an element under the Canvas has no Layout to place it on the screen",
                  name + " is under the Canvas but has no Layout to place it on the screen");
        children(o, at, depth);
    }

    void children(const Json& o, const std::string& at, int depth = 1) {
        auto cs = o.find("children");
        if (cs == o.end() || !cs->is_array())
            return;
        for (std::size_t i = 0; i < cs->size(); ++i)
            element((*cs)[i], at + "/children/" + std::to_string(i), depth + 1);
    }
};

// The most places of one kind a grouped line names before it says how many more there are.
constexpr std::size_t kPlacesNamed = 3;

// One line per kind of fault, in the order each kind first appears: a fault alone in its own
// words, several as "KIND at N places: POINTER (NAME), ... and M more".
std::vector<std::string> lines(const std::vector<Fault>& faults, const std::string& file) {
    std::vector<std::vector<std::size_t>> kinds; // the faults of each kind, kinds in order
    std::map<std::string, std::size_t> kindAt;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        auto [it, fresh] = kindAt.emplace(faults[i].kind, kinds.size());
        if (fresh)
            kinds.emplace_back();
        kinds[it->second].push_back(i);
    }
    std::vector<std::string> out;
    for (const auto& same : kinds) {
        const Fault& first = faults[same.front()];
        if (same.size() == 1) {
            out.push_back(file + ": " + first.pointer + ": " + first.reason);
            continue;
        }
        std::string line =
            file + ": " + first.kind + " at " + std::to_string(same.size()) + " places: ";
        for (std::size_t k = 0; k < same.size() && k < kPlacesNamed; ++k)
            line += (k ? ", " : "") + faults[same[k]].pointer + " (" + faults[same[k]].name + ")";
        if (same.size() > kPlacesNamed)
            line += " and " + std::to_string(same.size() - kPlacesNamed) + " more";
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> faultsOf(const Json& doc, const std::string& file) {
    std::vector<Fault> faults;
    if (doc.is_discarded() || !doc.is_object())
        return {};
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array())
        return {};
    Walk walk{faults};
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const Json& root = (*objects)[i];
        if (root.is_object() && root.value("name", Json()) == "Canvas")
            walk.children(root, "/objects/" + std::to_string(i));
    }
    return lines(faults, file);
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
