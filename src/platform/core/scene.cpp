/*
 * Keeps a scene's objects in two structures: objects_ owns them in a flat list, while roots_ and
 * each object's children_ form the tree through plain pointers. create goes through adopt_, which
 * enters an object in both; release_ unlinks it from the tree and take_ then hands over ownership.
 * An object's sceneIndex_ must match its place in objects_.
 */
#include "platform/core/scene.h"

#include <algorithm>

namespace garrison {

Scene::~Scene() {
    // children before parents does not matter: nothing runs here, objects only free memory
    objects_.clear();
}

namespace {

// The first object among `level` and below, depth first, whose names follow `path` step by step.
// Names may repeat, so every object matching a step is tried before giving up on it.
Object* findPath(const std::vector<Object*>& level, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    for (Object* o : level) {
        if (o->name() != step)
            continue;
        if (slash == std::string_view::npos)
            return o;
        // A failed branch does not end the search: with two roots named A, only the second holding
        // B, "A/B" is found under the second.
        if (Object* found = findPath(o->children(), path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

} // namespace

Object* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos)
        return findPath(roots_, nameOrPath);
    Object* found = nullptr;
    forEach([&](Object& o) {
        if (!found && o.name() == nameOrPath)
            found = &o;
    });
    return found;
}

Object& Scene::create(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(std::move(name));
    Object& ref = *o;
    adopt_(std::move(o), parent);
    if (live_) {
        ref.attached_ = true;
        ref.shown_ = (parent ? parent->shown_ : true) && ref.activeSelf_;
    }
    return ref;
}

void Scene::adopt_(std::unique_ptr<Object> o, Object* parent) {
    o->scene_ = this;
    o->parent_ = parent;
    o->sceneIndex_ = objects_.size();
    if (parent)
        parent->children_.push_back(o.get());
    else
        roots_.push_back(o.get());
    objects_.push_back(std::move(o));
}

// Only `o` is taken; its descendants stay owned by objects_.
std::unique_ptr<Object> Scene::release_(Object& o) {
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    }
    o.parent_ = nullptr;
    return take_(o);
}

std::unique_ptr<Object> Scene::take_(Object& o) {
    size_t i = o.sceneIndex_;
    if (i >= objects_.size() || objects_[i].get() != &o)
        return nullptr;
    std::unique_ptr<Object> out = std::move(objects_[i]);
    // The last object fills the gap: taking index 1 of 5 moves the one at 4 to 1. This is skipped
    // when `o` is itself last, since its entry is already empty.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    o.scene_ = nullptr;
    return out;
}

// The count for a template name never goes down, so a destroyed copy's number is not reused.
std::string Scene::copyName(const std::string& templateName) {
    int n = ++copies_[templateName];
    return templateName + "(" + std::to_string(n) + ")";
}

} // namespace garrison
