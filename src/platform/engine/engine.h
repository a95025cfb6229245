#pragma once
// The engine: scenes, the frame loop, time, and the services components reach through
// `engine()`: profile, input, audio volume, cursor, links, random numbers and the log.
//
// Frame order (Engine::runFrame): clocks (game delta = delta x scale) and media clocks -> queued
// client callbacks -> first activations of components already waiting -> input and clicks ->
// trigger contacts -> first activations -> per-frame
// steps -> due scheduled calls and routines -> after-frame steps -> draw -> end of frame
// (destroys, then a requested scene switch).
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/os/link_opener.h"
#include "platform/physics/collider.h"
#include "platform/scene/build_list.h"

namespace garrison {

class ProfileStore;
class SceneLoader;
struct SceneData;

// An asynchronous scene load. Progress climbs from 0 to 0.9 as the load does its work, frame by
// frame; once the new scene is ready the switch happens at the end of that frame and the load
// reports done with progress 1.
class AsyncLoad {
public:
    float progress() const { return done_ ? 1.0f : progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& target() const { return target_; }

private:
    friend class Engine;
    std::string target_;
    std::string file_;
    int buildIndex_ = -1;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::unique_ptr<SceneLoader> loader_;
};

struct EngineConfig {
    std::string contentDir = "content";
    std::string profilePath = ":memory:";
    std::string settingsPath; // empty: <contentDir>/settings.json when it exists
    std::optional<uint64_t> seed;
    bool headless = true;
    std::function<void(std::string_view)> logSink; // one plain line per call
};

// The one engine of a session. Component types live in the one registry (`Registry::global()`),
// which every engine uses.
class Engine final : public World {
public:
    explicit Engine(EngineConfig config);
    ~Engine() override;

    static Engine& current();
    static bool exists();

    // --- scenes ------------------------------------------------------------------------------
    const std::vector<std::string>& buildList() const { return build_.names; }
    const std::vector<std::string>& buildFiles() const { return build_.files; } // by build index
    int buildIndexOf(std::string_view name) const; // -1 when not in the build list
    // Loads at once (no frame runs): the session's first scene. Throws SceneError on a bad file.
    void openScene(int buildIndex);
    void openSceneFile(const std::string& path);
    // After the current frame. The last request of a frame wins.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    void loadSceneFile(const std::string& path);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    const std::shared_ptr<AsyncLoad>& currentAsyncLoad() const { return async_; }
    Scene* currentScene() const { return current_.get(); }
    Scene& persistentScene() const { return *persistent_; }
    int currentSceneIndex() const { return current_ ? current_->buildIndex() : -1; }
    void dontDestroyOnLoad(Object& o);
    void quit() { quitting_ = true; }
    bool quitting() const { return quitting_; }

    // --- objects -----------------------------------------------------------------------------
    // A copy of `original` (and its subtree) at a world position and rotation, in the current
    // scene, named "Name(N)". Creation steps run now.
    Object* instantiate(const Object& original, const glm::dvec3& position,
                        const glm::dquat& rotation);
    Object* instantiate(const Object& original);
    void destroy(Object& o) override;               // at the end of this frame
    void destroy(Object& o, double delay) override; // scheduled, in game time
    void destroy(Component& c);                     // removes one component at the end of the frame
    // The one component of a type on a shown object, searching the loaded scenes in order.
    using World::findOne; // findOne<T>()
    Component* findOne(const TypeInfo& type, bool shownOnly) const override;
    // Every component of a type, in creation order (shown or not).
    const std::vector<Component*>& all(const TypeInfo& type) const override;
    // By name or path in the loaded scenes (current first, then the persistent one).
    Object* find(std::string_view nameOrPath) const override;

    // --- the frame ---------------------------------------------------------------------------
    void runFrame(double dt);
    const FrameTime& time() const override { return time_; }
    float timeScale() const { return time_.timeScale; }
    // The scale is kept from 0 to kMaxTimeScale: a larger one is taken as the largest (a frame
    // then runs over a thousand times its length of game time), a negative one or NaN as 0.
    void setTimeScale(double scale) {
        time_.timeScale = scale > 0 ? static_cast<float>(std::min(scale, kMaxTimeScale)) : 0.0f;
    }
    static constexpr double kMaxTimeScale = 1000;
    // Client results: run on the main thread at the start of the next frame.
    void post(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
    // Called every frame of the game right after the clocks advance (media clocks, the window's
    // player controls).
    int addFrameHook(std::function<void(const FrameTime&)> hook) override;
    // Called every frame, suspended ones included (the outside services, whose clocks go on).
    int addServiceHook(std::function<void(const FrameTime&)> hook) override;
    void removeFrameHook(int id) override; // either kind

    // The game is suspended while any reason holds, as a phone suspends an app under a
    // full-screen advert or when it leaves the screen. A suspended frame advances only
    // `realTime`, runs the service hooks, the posted client results and the draw, and drops the
    // input fed for it; the game's clocks, steps, routines and end of frame wait. Raised during a
    // frame, it takes effect from the next frame; lifted, the next frame is an ordinary one.
    void setSuspended(Suspension why, bool on) override;
    bool suspended() const override { return suspensions_ != 0; }
    bool suspended(Suspension why) const { return (suspensions_ & bitOf_(why)) != 0; }
    std::function<void()> onDraw;
    Scheduler& scheduler() override { return scheduler_; }

    // --- services ----------------------------------------------------------------------------
    ProfileStore& profile() { return *profile_; }
    Input& input() override { return input_; }
    Random& random() override { return random_; }
    const nlohmann::json& settings() const override { return *settings_; }
    std::string settingsFile() const override;
    const EngineConfig& config() const { return config_; }
    Registry& registry() { return Registry::global(); }
    void log(std::string_view line) const override;

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }
    // Opens an http or https link (recorded only, when headless); refuses anything else.
    bool openLink(std::string_view url) { return links_.open(url); }
    const std::string& lastLink() const { return links_.last(); }

    // --- internal hooks used by objects and components ---------------------------------------
    void componentBecameLive_(Component& c) override;
    void componentLeftLive_(Component& c) override;
    void attach_(Component& c) override;

private:
    std::string sceneFile_(int buildIndex) const;
    void switchTo_(std::unique_ptr<SceneLoader> loader, int buildIndex);
    void bringUp_(const std::vector<Component*>& made);
    void unloadScene_(std::unique_ptr<Scene>& scene);
    void forgetDestroyed_();
    void finishDestroys_();
    void retire_(Component& c);
    void runStarts_();
    void stepAsync_();
    void runHooks_(bool suspendedFrame);
    void runPosted_();
    void runSuspendedFrame_();
    static unsigned bitOf_(Suspension why) { return 1u << static_cast<unsigned>(why); }

    EngineConfig config_;
    BuildList build_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<ProfileStore> profile_;
    std::unique_ptr<nlohmann::json> settings_;
    Scheduler scheduler_;
    Input input_;
    Random random_;
    FrameTime time_;

    std::vector<std::vector<Component*>> byType_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;
    std::vector<Object*> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // reused by every end of frame, so destroys allocate nothing once warm
    std::vector<Object*> destroyBatch_;
    std::vector<Object*> destroyWalk_;             // a subtree being marked or freed
    std::vector<std::unique_ptr<Object>> freeing_; // the objects one end of frame frees
    std::vector<Ref<Component>> componentBatch_;
    std::vector<Object*> doomed_;
    std::vector<Object*> doomedRoots_;
    bool listsDirty_ = false;
    std::deque<std::function<void()>> posted_;
    struct FrameHook {
        int id;
        bool service; // runs in suspended frames too
        std::function<void(const FrameTime&)> fn;
    };
    std::vector<FrameHook> frameHooks_;
    int nextHook_ = 1;
    unsigned suspensions_ = 0; // one bit per Suspension

    struct PendingSwitch {
        int buildIndex = -1;
        std::string file;
    };
    std::optional<PendingSwitch> pending_;
    std::shared_ptr<AsyncLoad> async_;
    TriggerContacts contacts_;
    LinkOpener links_;

    float listenerVolume_ = 1;
    bool cursorVisible_ = true;
    bool quitting_ = false;
};

// What a component reaches: the running engine.
inline Engine& engine() {
    return Engine::current();
}

// The load under way prints as the scene it loads; the console cannot set it.
template <>
struct Codec<std::shared_ptr<AsyncLoad>> {
    static constexpr const char* name() { return "a scene load"; }
    static void read(std::shared_ptr<AsyncLoad>&, const Json&, const Resolver&);
    static std::string text(const std::shared_ptr<AsyncLoad>& v) {
        return v ? v->target() : "none";
    }
    static Json json(const std::shared_ptr<AsyncLoad>& v);
    static void copy(std::shared_ptr<AsyncLoad>& d, const std::shared_ptr<AsyncLoad>& s,
                     const Remap&) {
        d = s;
    }
};

} // namespace garrison
