#pragma once
// Objects form trees inside scenes. An object is shown when it and every object containing it
// are active; its components run only while it is shown.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace garrison {

class Scene;

// Position, rotation and scale relative to the parent. Kept in double precision; the engine's
// frame is Y up, Z forward, left-handed: positive pitch tilts the forward direction down and
// positive yaw turns +Z towards +X.
struct Transform {
    glm::dvec3 position{0.0};
    glm::dquat rotation{1.0, 0.0, 0.0, 0.0};
    glm::dvec3 scale{1.0};
};

// pitch about X, yaw about Y, roll about Z, in degrees; applied roll, then pitch, then yaw
glm::dquat rotationFromEuler(const glm::dvec3& pitchYawRollDegrees);
glm::dvec3 eulerFromRotation(const glm::dquat& q); // degrees, each in (-180, 180]

class Object : public Tracked {
public:
    explicit Object(std::string name);
    ~Object() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool shown() const { return shown_; }
    void setActive(bool active);
    bool destroying() const { return destroying_; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    Object* child(std::string_view name) const;
    Scene* scene() const { return scene_; }
    std::string path() const; // "Canvas/GaragePanel"

    Transform& local() { return local_; }
    const Transform& local() const { return local_; }
    glm::dvec3 position() const; // in the world
    glm::dquat rotation() const;
    void setPosition(const glm::dvec3& world);
    void setRotation(const glm::dquat& world);
    // turn about a world axis by degrees (positive turns +Z towards +X about +Y)
    void rotateAround(const glm::dvec3& axis, double degrees);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()))
                return t;
        return nullptr;
    }
    Component* get(const TypeInfo& type) const;
    // Adds a component at run time: its creation step runs now, then enable when shown.
    template <class T>
    T& add() {
        return static_cast<T&>(add(*typeInfoOf<T>()));
    }
    Component& add(const TypeInfo& type);

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class SceneLoader;
    void refreshShown(bool parentShown);
    void settleShown_(bool parentShown); // sets the shown flags of a new subtree, runs no step

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool shown_ = false;
    bool destroying_ = false;
    bool attached_ = false; // belongs to a live scene (not a scene being staged)
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Scene* scene_ = nullptr;
    size_t sceneIndex_ = 0; // position in the scene's list of owned objects
    Transform local_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace garrison
