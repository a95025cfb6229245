/*
 * Turns scene text into a Scene in bounded steps, so a load can be spread over many calls. The
 * JSON is read and its outline checked, then objects and their components are created, and only
 * then are component fields set, so that a field can refer to an object that comes later in the
 * file. The work lists point into the parsed document and the scene, so neither may be replaced or
 * moved before the last step. A fault found in the file throws SceneError naming the file and the
 * place, and the finished scene is handed over at the end.
 */
#include "platform/scene/scene_loader.h"

#include <fstream>
#include <sstream>

#include "platform/core/codecs.h"
#include "platform/core/echo.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/scene/json_file.h"
#include "platform/scene/json_places.h"

namespace garrison {

namespace {

// Objects made per step of an asynchronous load, and fields applied per step.
constexpr size_t kObjectsPerStep = 64;

// Looks names up in the scene still being built. It holds a plain reference, so it must not
// outlive that scene.
class StagedResolver : public Resolver {
public:
    explicit StagedResolver(const Scene& s) : scene_(s) {}
    Object* resolve(std::string_view nameOrPath) const override { return scene_.find(nameOrPath); }

private:
    const Scene& scene_;
};

// fail has to throw: the return below reads three numbers without checking again. Whole numbers
// are accepted and widened, so [1, 2.5, 0] gives (1.0, 2.5, 0.0).
glm::dvec3 readVec3(const nlohmann::json& j, const std::string& where, const SceneLoader& loader,
                    void (*fail)(const SceneLoader&, const std::string&, const std::string&)) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        fail(loader, where, "expected a list of three numbers, got " + describeJson(j));
    return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
}

} // namespace

// The base class is initialised first, so the message is put together from the three strings
// before they are moved into the members. An empty place is left out together with its colon,
// giving "FILE: REASON".
SceneError::SceneError(std::string f, std::string p, std::string r)
    : std::runtime_error(f + ": " + (p.empty() ? "" : p + ": ") + r), file(std::move(f)),
      place(std::move(p)), reason(std::move(r)) {}

SceneLoader::SceneLoader(std::string file, int buildIndex, Registry& registry)
    : file_(std::move(file)), buildIndex_(buildIndex), registry_(registry) {}

// With haveText_ set, read_ never opens the file. The name given here still appears in error
// messages and is passed to the Scene.
std::unique_ptr<SceneLoader> SceneLoader::fromText(std::string text, std::string file,
                                                   Registry& registry) {
    auto l = std::make_unique<SceneLoader>(std::move(file), -1, registry);
    l->text_ = std::move(text);
    l->haveText_ = true;
    return l;
}

SceneLoader::~SceneLoader() = default;

void SceneLoader::fail_(const std::string& place, const std::string& reason) const {
    throw SceneError(file_, place, reason);
}

static void failThunk(const SceneLoader& l, const std::string& place, const std::string& reason) {
    throw SceneError(l.file(), place, reason);
}

// Runs once, as the first step. The Scene is made only after the outline of the document has
// passed, and doc_ must stay unchanged from then on, because the work lists keep pointers to its
// elements.
void SceneLoader::read_() {
    if (!haveText_) {
        std::ifstream in(file_, std::ios::binary);
        if (!in)
            fail_("", "cannot read the file");
        std::ostringstream ss;
        ss << in.rdbuf();
        text_ = ss.str();
    }
    try {
        doc_ = parseJsonText(text_, file_);
    } catch (const JsonFileError& e) {
        // Rethrown from its separate parts, so callers see one error type and the file name is not
        // repeated in the message.
        fail_(e.place, e.reason);
    }
    if (!doc_.is_object())
        fail_("/", "a scene file holds a JSON object, got " + describeJson(doc_));
    for (auto& [key, value] : doc_.items())
        if (key != "name" && key != "objects")
            fail_("/" + jsonPointerEscape(key), "unknown key \"" + echo(key) + "\"");
    if (!doc_.contains("name") || !doc_["name"].is_string() ||
        doc_["name"].get<std::string>().empty())
        fail_("/name", "the scene needs a name");
    name_ = doc_["name"].get<std::string>();
    if (doc_.contains("objects") && !doc_["objects"].is_array())
        fail_("/objects", "expected a list of objects, got " + describeJson(doc_["objects"]));
    scene_ = std::make_unique<Scene>(name_, buildIndex_, file_);

    // count objects for the progress figure
    std::vector<const nlohmann::json*> stack;
    if (doc_.contains("objects"))
        for (auto& o : doc_["objects"])
            stack.push_back(&o);
    // An explicit stack replaces recursion, since the nesting limit is not enforced until objects
    // are created. Malformed entries are counted too and left for createObject_ to report. One
    // root with two children counts as 3.
    while (!stack.empty()) {
        const nlohmann::json* o = stack.back();
        stack.pop_back();
        ++totalObjects_;
        if (o->is_object() && o->contains("children") && (*o)["children"].is_array())
            for (auto& c : (*o)["children"])
                stack.push_back(&c);
    }
    if (doc_.contains("objects")) {
        auto& objects = doc_["objects"];
        // Pushed last to first because step() takes from the back: for A and B the list holds B,
        // A, so A is created first. Roots have depth 1.
        for (size_t i = objects.size(); i-- > 0;)
            toCreate_.push_back(ToCreate{&objects[i], "/objects/" + std::to_string(i), nullptr, 1});
    }
}

// Checks one entry, creates its object and queues its children, which therefore always come after
// their parent. Component fields are not looked at here, not even for unknown names; applyFields_
// does that once every object exists.
void SceneLoader::createObject_(const nlohmann::json& entry, const std::string& at, Object* parent,
                                int depth) {
    if (!entry.is_object())
        fail_(at, "expected an object, got " + describeJson(entry));
    for (auto& [key, value] : entry.items()) {
        static const char* known[] = {"name",     "active", "tag",        "layer",   "position",
                                      "rotation", "scale",  "components", "children"};
        bool ok = false;
        for (auto* k : known)
            ok = ok || key == k;
        if (!ok)
            fail_(at + "/" + jsonPointerEscape(key),
                  "unknown key \"" + echo(key) + "\" of an object");
    }
    if (!entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get<std::string>().empty())
        fail_(at + "/name", "every object needs a name");
    std::string name = entry["name"].get<std::string>();
    if (name.find('/') != std::string::npos)
        fail_(at + "/name", "an object name cannot hold \"/\"");
    Object& o = scene_->create(name, parent);
    ++created_;
    if (entry.contains("active")) {
        if (!entry["active"].is_boolean())
            fail_(at + "/active", "expected a boolean, got " + describeJson(entry["active"]));
        o.setActive(entry["active"].get<bool>()); // staged: only the flag
    }
    if (entry.contains("tag")) {
        if (!entry["tag"].is_string())
            fail_(at + "/tag", "expected a string, got " + describeJson(entry["tag"]));
        o.setTag(entry["tag"].get<std::string>());
    }
    if (entry.contains("layer")) {
        auto& l = entry["layer"];
        // The range is checked on 64 bits before narrowing to int, so 4294967296 is refused
        // instead of wrapping to 0. A number written as 3.0 is not an integer to the parser and is
        // refused as well.
        if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31)
            fail_(at + "/layer", "expected a layer number from 0 to 31, got " + describeJson(l));
        o.setLayer(l.get<int>());
    }
    if (entry.contains("position"))
        o.local().position = readVec3(entry["position"], at + "/position", *this, failThunk);
    if (entry.contains("rotation"))
        o.local().rotation =
            rotationFromEuler(readVec3(entry["rotation"], at + "/rotation", *this, failThunk));
    if (entry.contains("scale")) {
        auto& s = entry["scale"];
        // A single number scales all three axes alike: 2 gives (2, 2, 2).
        if (s.is_number())
            o.local().scale = glm::dvec3(s.get<double>());
        else
            o.local().scale = readVec3(s, at + "/scale", *this, failThunk);
    }
    if (entry.contains("components")) {
        auto& comps = entry["components"];
        if (!comps.is_array())
            fail_(at + "/components", "expected a list of components, got " + describeJson(comps));
        for (size_t i = 0; i < comps.size(); ++i) {
            std::string cat = at + "/components/" + std::to_string(i);
            auto& c = comps[i];
            if (!c.is_object())
                fail_(cat, "expected a component, got " + describeJson(c));
            if (!c.contains("type") || !c["type"].is_string())
                fail_(cat + "/type", "every component needs a type");
            std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = registry_.find(typeName);
            if (!type)
                fail_(cat + "/type", "unknown component type \"" + echo(typeName) + "\"");
            auto comp = type->create();
            // create() is given neither the object nor the type, so both are set here.
            // applyFields_ relies on the type to look fields up.
            comp->object_ = &o;
            comp->type_ = type;
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean())
                    fail_(cat + "/enabled",
                          "expected a boolean, got " + describeJson(c["enabled"]));
                comp->enabled_ = c["enabled"].get<bool>();
            }
            // Every listed component is added, in file order, because applyFields_ pairs entry i
            // with components_[i]. This needs a new object to start with no components.
            o.components_.push_back(std::move(comp));
        }
    }
    if (entry.contains("children")) {
        auto& kids = entry["children"];
        if (!kids.is_array())
            fail_(at + "/children", "expected a list of objects, got " + describeJson(kids));
        // An object at the deepest level may still carry an empty list; only a real child would
        // exceed the limit.
        if (!kids.empty() && depth >= kMaxDepth)
            fail_(at + "/children",
                  "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        // Reversed as for the roots. The children land on top of the parent's waiting siblings, so
        // creation runs depth first in file order.
        for (size_t i = kids.size(); i-- > 0;)
            toCreate_.push_back(
                ToCreate{&kids[i], at + "/children/" + std::to_string(i), &o, depth + 1});
    }
    pending_.push_back(Pending{&o, &entry, at});
}

// Sets the fields of one object's components. The shape of the list and each type were checked by
// createObject_, so they are used here without a second look.
void SceneLoader::applyFields_(const Pending& p) {
    if (!p.entry->contains("components"))
        return;
    auto& comps = (*p.entry)["components"];
    StagedResolver resolver(*scene_);
    for (size_t i = 0; i < comps.size(); ++i) {
        std::string cat = p.pointer + "/components/" + std::to_string(i);
        Component& comp = *p.object->components_[i];
        const TypeInfo& type = comp.type();
        for (auto& [key, value] : comps[i].items()) {
            if (key == "type" || key == "enabled")
                continue;
            std::string fat = cat + "/" + jsonPointerEscape(key);
            const FieldInfo* f = type.field(key);
            if (!f) {
                // An operation's name gets its own message, as it does exist on the type but
                // cannot be given a value.
                if (type.op(key))
                    fail_(fat, "\"" + echo(key) + "\" is an operation of " + type.name +
                                   ", not a field");
                fail_(fat, "unknown field \"" + echo(key) + "\" of " + type.name);
            }
            if (!f->isPublic)
                fail_(fat, "field \"" + echo(key) + "\" of " + type.name +
                               " is private: a scene cannot set it");
            if (f->isShared)
                fail_(fat, "field \"" + echo(key) + "\" of " + type.name +
                               " is class-wide: a scene cannot set it");
            try {
                f->read(&comp, value, resolver);
            } catch (const ValueError& e) {
                // The reader's own place is appended to the field's pointer, so a fault inside a
                // list or record points at the inner value: a where of "/2" ends the pointer in
                // KEY/2.
                fail_(fat + e.where, e.what());
            }
        }
    }
}

// Returns true once the scene is complete, and on every call after that. Each phase takes at least
// one call, so an empty scene needs three. With 130 objects it takes one call to read, three to
// create (64, 64, 2) and three to fill, seven in all.
bool SceneLoader::step() {
    switch (phase_) {
    case Phase::Read:
        read_();
        phase_ = Phase::Create;
        return false;
    case Phase::Create:
        for (size_t n = 0; n < kObjectsPerStep && !toCreate_.empty(); ++n) {
            // Copied out before the pop, because createObject_ pushes children onto this same
            // vector and may move its storage.
            ToCreate next = toCreate_.back();
            toCreate_.pop_back();
            createObject_(*next.entry, next.pointer, next.parent, next.depth);
        }
        if (toCreate_.empty())
            phase_ = Phase::Fields;
        return false;
    case Phase::Fields:
        // The limit counts objects here too, however many components or fields each one has.
        for (size_t n = 0; n < kObjectsPerStep && fieldsDone_ < pending_.size(); ++n)
            applyFields_(pending_[fieldsDone_++]);
        if (fieldsDone_ == pending_.size()) {
            phase_ = Phase::Ready;
            return true;
        }
        return false;
    case Phase::Ready:
        return true;
    }
    return true;
}

void SceneLoader::finish() {
    while (!step()) {
    }
}

float SceneLoader::progress() const {
    switch (phase_) {
    case Phase::Read:
        return 0.0f;
    case Phase::Create:
    case Phase::Fields: {
        // reading counts for a tenth; creating and filling every object for the rest
        double work = 2.0 * static_cast<double>(totalObjects_);
        // Each object counts twice, once created and once filled. With 10 objects all created and
        // 5 filled, 15 of 20 gives 0.1 + 0.9 * 0.75 = 0.775. A scene without objects counts as
        // fully done, which avoids dividing by zero.
        double done = static_cast<double>(created_ + fieldsDone_);
        return static_cast<float>(0.1 + 0.9 * (work > 0 ? done / work : 1.0));
    }
    case Phase::Ready:
        return 1.0f;
    }
    return 1.0f;
}

// Call this only after step() has returned true: earlier it gives null or a half-built scene that
// the remaining steps still need. Ownership passes to the caller, so a second call gives null.
std::unique_ptr<Scene> SceneLoader::take() {
    return std::move(scene_);
}

// Runs the whole load and discards the scene along with the loader. A normal return means the file
// passed; otherwise the first fault is thrown as SceneError and later ones are not reported.
void checkSceneFile(const std::string& file, Registry& registry) {
    SceneLoader loader(file, -1, registry);
    loader.finish();
}

} // namespace garrison
