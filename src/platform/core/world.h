#pragma once
// What objects, components and the runtime's parts (sound, effects, controls, triggers, the kit,
// the clients) reach of the engine that runs them. The engine implements it; this side of the
// runtime never includes the engine, so every part below it can be built and read on its own.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/registry.h"

namespace garrison {

class Component;
class Input;
class Object;
class Random;
class Scheduler;
struct TypeInfo;

struct FrameTime {
    double time = 0; // game time, seconds
    double unscaledTime =
        0;            // the game's frames since start, seconds (stands still while suspended)
    double delta = 0; // this frame's game delta (0 while the scale is 0)
    double unscaledDelta = 0;
    float timeScale = 1;
    uint64_t frame = 0; // frames of the game run so far; the frame being run during runFrame
    // Seconds of every frame run, suspended ones included: the clock of the outside services
    // (an advert on screen counts its length in it while the game stands still).
    double realTime = 0;
};

// Why the game is suspended. While any reason holds, a frame runs none of the game.
enum class Suspension { advert, window };

class World {
public:
    // The running world: the one most recently made that still exists.
    static World& current();
    static bool exists();

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- time and services -------------------------------------------------------------------
    virtual const FrameTime& time() const = 0;
    virtual void log(std::string_view line) const = 0;
    virtual Random& random() = 0;
    virtual Input& input() = 0;
    virtual Scheduler& scheduler() = 0;
    // The deployment settings (a JSON object) and the file they are read from, for messages.
    virtual const nlohmann::json& settings() const = 0;
    virtual std::string settingsFile() const = 0;
    // Runs on the main thread at the start of the next frame (client results).
    virtual void post(std::function<void()> fn) = 0;
    // Called every frame of the game right after the clocks advance.
    virtual int addFrameHook(std::function<void(const FrameTime&)> hook) = 0;
    // Called every frame, suspended ones included (the outside services, whose clocks go on).
    virtual int addServiceHook(std::function<void(const FrameTime&)> hook) = 0;
    virtual void removeFrameHook(int id) = 0; // either kind
    // The game is suspended while any reason holds (an advert on screen, the window minimised):
    // see Engine::setSuspended.
    virtual void setSuspended(Suspension why, bool on) = 0;
    virtual bool suspended() const = 0;

    // --- objects -----------------------------------------------------------------------------
    // The one component of a type (on a shown object when `shownOnly`), loaded scenes in order.
    virtual Component* findOne(const TypeInfo& type, bool shownOnly) const = 0;
    template <class T>
    T* findOne() const {
        return static_cast<T*>(findOne(*typeInfoOf<T>(), true));
    }
    // Every component of a type, in creation order (shown or not).
    virtual const std::vector<Component*>& all(const TypeInfo& type) const = 0;
    virtual Object* find(std::string_view nameOrPath) const = 0;
    virtual void destroy(Object& o) = 0;               // at the end of this frame
    virtual void destroy(Object& o, double delay) = 0; // scheduled, in game time

    // --- lifecycle, called by objects and components -----------------------------------------
    virtual void componentBecameLive_(Component& c) = 0;
    virtual void componentLeftLive_(Component& c) = 0;
    virtual void attach_(Component& c) = 0;

protected:
    World();          // becomes the current world
    virtual ~World(); // the previous one is not restored: a world ends the session it ran
    // Stops being the current world; an engine does so once its scenes are gone, before its
    // services are.
    void stepDown_();
};

} // namespace garrison
