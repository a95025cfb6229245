#pragma once
// A component: one behaviour attached to an object. The engine calls its steps (DESIGN.md gives
// the frame order); a step that a type does not override costs nothing, because only types that
// override `update` or `lateUpdate` are put on the per-frame lists.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace garrison {

class Engine;
class World;
class Object;
class Routine;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    Object& object() const { return *object_; }
    // The engine that runs it (for game code; defined with the engine) and the share of it the
    // runtime's own components reach.
    Engine& engine() const;
    World& world() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // enabled, on a shown object, and not being destroyed
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }

    // Timed routines: run at once until their first wait; dropped when the object is
    // deactivated or destroyed. Returns false (and logs) when the object is not shown.
    bool startRoutine(Routine routine);
    void stopRoutines();
    size_t runningRoutines() const { return routines_.size(); }

    // Scheduled calls of a registered operation (no arguments) of this component, in game time.
    bool invoke(std::string_view op, double delay);
    bool invokeRepeating(std::string_view op, double firstDelay, double period);
    void cancelInvoke();

    // Engine steps. Override what the component needs.
    virtual void awake() {}      // creation: when the scene instantiates it
    virtual void onEnable() {}   // becomes enabled on a shown object
    virtual void start() {}      // first activation, before its first frame
    virtual void update() {}     // every frame while active and enabled
    virtual void lateUpdate() {} // after every frame's updates and due routines
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Object& /*other*/) {}
    virtual void onPointerDrag() {} // every frame the pointer pressed over the object stays pressed
    virtual void onClicked() {}     // the object was clicked (tapped)

    static void describe(Describer<Component>&) {}

private:
    friend class Engine;
    friend class Object;
    friend class Scheduler;
    friend class SceneLoader;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool awoken_ = false; // its creation step ran; only then can it be enabled
    bool started_ = false;
    bool queuedStart_ = false;
    bool queuedDestroy_ = false;
    bool destroyed_ = false;
    uint32_t invokeEpoch_ = 0; // bumped by cancelInvoke; stale scheduled calls are skipped
    std::vector<uint64_t> routines_;
};

template <class T>
T* componentCast(Component* c) {
    if (!c)
        return nullptr;
    if constexpr (std::is_same_v<T, Component>)
        return c;
    else
        return &c->type() == typeInfoOf<T>() ? static_cast<T*>(c) : nullptr;
}

} // namespace garrison
