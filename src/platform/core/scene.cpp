#include "platform/core/scene.h"

#include <algorithm>

namespace garrison {

Scene::~Scene() {
    // children before parents does not matter: nothing runs here, objects only free memory
    objects_.clear();
}

Object* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        size_t start = 0;
        Object* at = nullptr;
        while (start <= nameOrPath.size()) {
            size_t slash = nameOrPath.find('/', start);
            std::string_view part = nameOrPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            if (!at) {
                auto it = std::find_if(roots_.begin(), roots_.end(), [&](Object* r) { return r->name() == part; });
                if (it == roots_.end()) return nullptr;
                at = *it;
            } else {
                at = at->child(part);
                if (!at) return nullptr;
            }
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        return at;
    }
    Object* found = nullptr;
    forEach([&](Object& o) {
        if (!found && o.name() == nameOrPath) found = &o;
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
    if (parent) parent->children_.push_back(o.get());
    else roots_.push_back(o.get());
    objects_.push_back(std::move(o));
}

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
    if (i >= objects_.size() || objects_[i].get() != &o) return nullptr;
    std::unique_ptr<Object> out = std::move(objects_[i]);
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    o.scene_ = nullptr;
    return out;
}

std::string Scene::copyName(const std::string& templateName) {
    int n = ++copies_[templateName];
    return templateName + "(" + std::to_string(n) + ")";
}

} // namespace garrison
