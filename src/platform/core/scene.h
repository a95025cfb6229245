#pragma once
// A loaded scene: the objects it owns, in the order the file (and later copies) made them.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace garrison {

class Scene {
public:
    Scene(std::string name, int buildIndex, std::string file)
        : name_(std::move(name)), buildIndex_(buildIndex), file_(std::move(file)) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& file() const { return file_; }
    const std::vector<Object*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // By name (the first in depth-first order) or by path from a root ("Canvas/GaragePanel").
    // Names may repeat: a path follows every object matching each step, depth first, and the
    // first object matching the whole path wins.
    Object* find(std::string_view nameOrPath) const;
    // Depth-first over every object, roots in order.
    template <class F>
    void forEach(F&& f) const {
        for (Object* r : roots_)
            visit_(r, f);
    }

    // Makes an object owned by this scene, as a root or under `parent` (which must be ours). In a
    // loaded scene the object takes part at once: components added to it get their steps.
    Object& create(std::string name, Object* parent = nullptr);
    // The name of the next copy of `templateName`: "Soldier(3)".
    std::string copyName(const std::string& templateName);

private:
    friend class Engine;
    template <class F>
    static void visit_(Object* o, F& f) {
        f(*o);
        for (Object* c : o->children())
            visit_(c, f);
    }
    void adopt_(std::unique_ptr<Object> o, Object* parent);
    std::unique_ptr<Object> release_(Object& o); // detaches o from the tree and takes it
    std::unique_ptr<Object> take_(Object& o);    // takes ownership of one object, in O(1)
    bool tearingDown_ = false; // the whole scene is going: objects are freed with it
    bool live_ = false;        // loaded (not a scene being staged)

    std::string name_;
    int buildIndex_;
    std::string file_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::map<std::string, int, std::less<>> copies_;
};

} // namespace garrison
