#pragma once
// The engine: scenes, the frame loop, time, and the services components reach through
// `engine()`: profile, input, audio volume, cursor, links, random numbers and the log.
//
// Frame order (Engine::runFrame): clocks (game delta = delta x scale) and media clocks -> queued
// client callbacks -> first activations of components already waiting -> input and clicks ->
// trigger contacts -> first activations -> per-frame
// steps -> due scheduled calls and routines -> after-frame steps -> draw -> end of frame
// (destroys, then a requested scene switch).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/routine/scheduler.h"
#include "platform/scene/registry.h"

namespace garrison {

class ProfileStore;
class SceneLoader;
struct SceneData;

struct FrameTime {
    double time = 0;          // game time, seconds
    double unscaledTime = 0;  // the game's frames since start, seconds (stands still while suspended)
    double delta = 0;         // this frame's game delta (0 while the scale is 0)
    double unscaledDelta = 0;
    float timeScale = 1;
    uint64_t frame = 0; // frames of the game run so far; the frame being run during runFrame
    // Seconds of every frame run, suspended ones included: the clock of the outside services
    // (an advert on screen counts its length in it while the game stands still).
    double realTime = 0;
};

// Why the game is suspended. While any reason holds, runFrame runs none of the game.
enum class Suspension { advert, window };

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

class Engine {
public:
    explicit Engine(EngineConfig config, Registry& registry = Registry::global());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // --- scenes ------------------------------------------------------------------------------
    const std::vector<std::string>& buildList() const { return buildNames_; }
    const std::vector<std::string>& buildFiles() const { return buildFiles_; } // by build index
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
    Object* instantiate(const Object& original, const glm::dvec3& position, const glm::dquat& rotation);
    Object* instantiate(const Object& original);
    void destroy(Object& o);               // at the end of this frame
    void destroy(Object& o, double delay); // scheduled, in game time
    void destroy(Component& c);            // removes one component at the end of the frame
    // The one component of a type on a shown object, searching the loaded scenes in order.
    template <class T>
    T* findOne() const {
        return static_cast<T*>(findOne(*typeInfoOf<T>(), true));
    }
    Component* findOne(const TypeInfo& type, bool shownOnly) const;
    // Every component of a type, in creation order (shown or not).
    const std::vector<Component*>& all(const TypeInfo& type) const;
    // By name or path in the loaded scenes (current first, then the persistent one).
    Object* find(std::string_view nameOrPath) const;

    // --- the frame ---------------------------------------------------------------------------
    void runFrame(double dt);
    const FrameTime& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    // Client results: run on the main thread at the start of the next frame.
    void post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
    // Called every frame of the game right after the clocks advance (media clocks, the window's
    // player controls).
    int addFrameHook(std::function<void(const FrameTime&)> hook);
    // Called every frame, suspended ones included (the outside services, whose clocks go on).
    int addServiceHook(std::function<void(const FrameTime&)> hook);
    void removeFrameHook(int id); // either kind

    // The game is suspended while any reason holds, as a phone suspends an app under a
    // full-screen advert or when it leaves the screen. A suspended frame advances only
    // `realTime`, runs the service hooks, the posted client results and the draw, and drops the
    // input fed for it; the game's clocks, steps, routines and end of frame wait. Raised during a
    // frame, it takes effect from the next frame; lifted, the next frame is an ordinary one.
    void setSuspended(Suspension why, bool on);
    bool suspended() const { return suspensions_ != 0; }
    bool suspended(Suspension why) const { return (suspensions_ & bitOf_(why)) != 0; }
    std::function<void()> onDraw;
    Scheduler& scheduler() { return scheduler_; }

    // --- services ----------------------------------------------------------------------------
    ProfileStore& profile() { return *profile_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    const nlohmann::json& settings() const { return settings_; }
    const EngineConfig& config() const { return config_; }
    Registry& registry() { return registry_; }
    void log(std::string_view line) const;

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }
    // Opens an http or https link (recorded only, when headless); refuses anything else.
    bool openLink(std::string_view url);
    const std::string& lastLink() const { return lastLink_; }

    // --- internal hooks used by objects and components ---------------------------------------
    void componentBecameLive_(Component& c);
    void componentLeftLive_(Component& c);
    void attach_(Component& c);

private:
    void loadBuildList_();
    std::string sceneFile_(int buildIndex) const;
    void switchTo_(std::unique_ptr<SceneLoader> loader, int buildIndex);
    void bringUp_(const std::vector<Component*>& made);
    void unloadScene_(std::unique_ptr<Scene>& scene);
    void forgetDestroyed_();
    void finishDestroys_();
    void retire_(Component& c);
    void runStarts_();
    void stepAsync_();
    void triggerContacts_();
    void dispatchInput_();
    void runHooks_(bool suspendedFrame);
    void runPosted_();
    void runSuspendedFrame_();
    static unsigned bitOf_(Suspension why) { return 1u << static_cast<unsigned>(why); }

    EngineConfig config_;
    Registry& registry_;
    std::vector<std::string> buildNames_;
    std::vector<std::string> buildFiles_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<ProfileStore> profile_;
    nlohmann::json settings_;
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
    using Contact = std::pair<ObjectRef, ObjectRef>;
    std::vector<Contact> contacts_; // trigger pairs touching last frame
    std::vector<Contact> contactsNow_;
    std::vector<Contact> entering_;

    float listenerVolume_ = 1;
    bool cursorVisible_ = true;
    bool quitting_ = false;
    std::string lastLink_;
};

// What a component reaches: the running engine.
inline Engine& engine() { return Engine::current(); }

} // namespace garrison
