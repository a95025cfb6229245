#include "platform/engine/engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "platform/core/codecs.h"
#include "platform/core/echo.h"
#include "platform/physics/collider.h"
#include "platform/profile/profile_store.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"

namespace garrison {

namespace {} // namespace

Engine& Engine::current() {
    return static_cast<Engine&>(World::current());
}
bool Engine::exists() {
    return World::exists();
}

// Game code reaches the whole engine from a component; the runtime's own parts reach the World.
Engine& Component::engine() const {
    return Engine::current();
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, "")),
      scheduler_([this](std::string_view line) { log(line); }),
      links_(config_.headless, [this](std::string_view line) { log(line); }) {
    persistent_->live_ = true;
    uint64_t seed = config_.seed ? *config_.seed : std::random_device{}();
    random_.reseed(seed);
    if (!config_.seed)
        log("random seed " + std::to_string(seed));
    // no build list at all: a session of scene files (tests, `--scene`)
    if (std::filesystem::exists(std::filesystem::path(config_.contentDir) / "scenes" /
                                "build.json")) {
        build_ = readBuildList(config_.contentDir);
        if (!build_.faults.empty()) {
            std::string all;
            for (auto& f : build_.faults)
                all += (all.empty() ? "" : "\n") + f;
            throw std::runtime_error(all);
        }
    }
    std::string settingsPath = config_.settingsPath;
    if (settingsPath.empty()) {
        auto candidate = std::filesystem::path(config_.contentDir) / "settings.json";
        if (std::filesystem::exists(candidate))
            settingsPath = candidate.string();
    }
    settings_ = std::make_unique<nlohmann::json>(
        settingsPath.empty() ? nlohmann::json::object() : readJsonFile(settingsPath, "settings"));
    // every section is checked now, so a bad settings file stops the start with one line
    if (!settingsPath.empty())
        Registry::global().checkSettings(*settings_, settingsPath);
    profile_ =
        ProfileStore::open(config_.profilePath, [this](std::string_view line) { log(line); });
}

Engine::~Engine() {
    // tear down scenes while the engine is still current: components may reach it
    if (current_)
        unloadScene_(current_);
    unloadScene_(persistent_);
    stepDown_();
}

std::string Engine::settingsFile() const {
    return config_.settingsPath.empty() ? config_.contentDir + "/settings.json"
                                        : config_.settingsPath;
}

void Engine::log(std::string_view line) const {
    // A log line is one line: a control character that reached it (a line break in a value a
    // caller did not echo) is written as an escape, so no caller can forge a second line.
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        std::string escaped = escapeControls(line);
        log(escaped);
        return;
    }
    if (config_.logSink) {
        config_.logSink(line);
        return;
    }
    std::cerr << line << '\n' << std::flush;
}

// --- scenes ----------------------------------------------------------------------------------

int Engine::buildIndexOf(std::string_view name) const {
    return build_.indexOf(name);
}

std::string Engine::sceneFile_(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.files.size()))
        return {};
    return build_.files[static_cast<size_t>(buildIndex)];
}

void Engine::openScene(int buildIndex) {
    std::string file = sceneFile_(buildIndex);
    if (file.empty())
        throw std::runtime_error("no scene with build index " + std::to_string(buildIndex));
    auto loader = std::make_unique<SceneLoader>(file, buildIndex);
    loader->finish();
    switchTo_(std::move(loader), buildIndex);
}

void Engine::openSceneFile(const std::string& path) {
    auto loader = std::make_unique<SceneLoader>(path, -1);
    loader->finish();
    switchTo_(std::move(loader), -1);
}

void Engine::loadScene(int buildIndex) {
    if (sceneFile_(buildIndex).empty()) {
        log("cannot load scene " + std::to_string(buildIndex) + ": no such build index");
        return;
    }
    pending_ = PendingSwitch{buildIndex, sceneFile_(buildIndex)};
    if (async_ && !async_->done_)
        async_->failed_ = true;
}

void Engine::loadScene(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log("cannot load scene " + echo(name) + ": not in the build list");
        return;
    }
    loadScene(index);
}

void Engine::loadSceneFile(const std::string& path) {
    pending_ = PendingSwitch{-1, path};
    if (async_ && !async_->done_)
        async_->failed_ = true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>();
    op->target_ = std::string(name);
    op->buildIndex_ = buildIndexOf(name);
    if (op->buildIndex_ < 0) {
        log("cannot load scene " + echo(name) + ": not in the build list");
        op->failed_ = true;
        return op;
    }
    op->file_ = sceneFile_(op->buildIndex_);
    op->loader_ = std::make_unique<SceneLoader>(op->file_, op->buildIndex_);
    if (async_ && !async_->done_)
        async_->failed_ = true; // the newer load replaces it
    async_ = op;
    return op;
}

void Engine::stepAsync_() {
    if (!async_ || async_->done_ || async_->failed_ || !async_->loader_)
        return;
    auto op = async_;
    if (op->loader_->ready()) {
        // ready at the end of the previous frame: every component saw 0.9 for one frame
        switchTo_(std::move(op->loader_), op->buildIndex_);
        op->done_ = true;
        return;
    }
    try {
        bool ready = op->loader_->step();
        op->progress_ = ready ? 0.9f : std::min(0.9f, op->loader_->progress() * 0.9f);
    } catch (const SceneError& e) {
        log(e.what());
        op->failed_ = true;
        op->loader_.reset();
    }
}

namespace {
// Appends `root` and everything under it to `out`, parents before their children.
void appendSubtree(Object& root, std::vector<Object*>& out) {
    size_t first = out.size();
    out.push_back(&root);
    for (size_t i = first; i < out.size(); ++i)
        for (Object* c : out[i]->children())
            out.push_back(c);
}
} // namespace

void Engine::dontDestroyOnLoad(Object& o) {
    Object* root = &o;
    while (root->parent())
        root = root->parent();
    Scene* from = root->scene();
    if (!from || from == persistent_.get())
        return;
    // move the whole subtree's ownership to the persistent scene
    std::vector<Object*> subtree;
    appendSubtree(*root, subtree);
    persistent_->adopt_(from->release_(*root), nullptr);
    for (Object* x : subtree) {
        if (x == root)
            continue;
        auto owned = from->take_(*x);
        x->scene_ = persistent_.get();
        x->sceneIndex_ = persistent_->objects_.size();
        persistent_->objects_.push_back(std::move(owned));
    }
}

void Engine::switchTo_(std::unique_ptr<SceneLoader> loader, int buildIndex) {
    std::unique_ptr<Scene> next = loader->take();
    (void)buildIndex;
    if (current_)
        unloadScene_(current_);
    current_ = std::move(next);
    current_->live_ = true;
    std::vector<Component*> made;
    current_->forEach([&](Object& o) {
        o.attached_ = true;
        for (auto& c : o.components_)
            made.push_back(c.get());
    });
    for (Object* r : current_->roots())
        r->settleShown_(true);
    bringUp_(made);
    finishDestroys_(); // duplicates that removed themselves at creation
}

// Every object of a new batch exists and knows whether it is shown before any creation step
// runs, so creation steps can find each other, start routines and mark their objects to survive
// loads; the enable steps follow once every creation step of the batch has run.
void Engine::bringUp_(const std::vector<Component*>& made) {
    for (Component* c : made)
        attach_(*c);
    for (Component* c : made) {
        if (c->destroyed_)
            continue;
        c->awoken_ = true;
        c->awake();
    }
    for (Component* c : made)
        if (!c->destroyed_ && c->enabled_ && !c->live_ && c->object_->shown_ &&
            !c->object_->destroying_)
            componentBecameLive_(*c);
}

void Engine::unloadScene_(std::unique_ptr<Scene>& scene) {
    Scene* s = scene.get();
    s->tearingDown_ = true;
    // destroy steps may make new objects in the scene that is going; they go too
    for (int pass = 0; pass < 16; ++pass) {
        bool any = false;
        std::vector<Object*> roots = s->roots();
        for (Object* r : roots)
            if (!r->destroying_) {
                destroy(*r);
                any = true;
            }
        if (!any)
            break;
        finishDestroys_();
    }
    // whatever is still there leaves without further steps: nothing may point into it afterwards
    s->forEach([](Object& o) {
        o.destroying_ = true;
        for (auto& c : o.components_)
            if (!c->destroyed_) {
                c->stopRoutines();
                c->destroyed_ = true;
                c->live_ = false;
            }
    });
    std::erase_if(destroyQueue_, [s](Object* o) { return o->scene_ == s; });
    forgetDestroyed_();
    scene.reset();
}

// --- objects ----------------------------------------------------------------------------------

void Engine::attach_(Component& c) {
    size_t t = c.type_->index;
    if (byType_.size() <= t) {
        size_t known = Registry::global().types().size();
        byType_.resize(known > t ? known : t + 1);
    }
    byType_[t].push_back(&c);
    if (c.type_->hasUpdate)
        updaters_.push_back(&c);
    if (c.type_->hasLateUpdate)
        lateUpdaters_.push_back(&c);
}

void Engine::componentBecameLive_(Component& c) {
    c.live_ = true;
    c.onEnable();
    if (!c.started_ && !c.queuedStart_ && c.live_) {
        c.queuedStart_ = true;
        startQueue_.push_back(&c);
    }
}

void Engine::componentLeftLive_(Component& c) {
    c.live_ = false;
    c.onDisable();
}

Object* Engine::instantiate(const Object& original) {
    return instantiate(original, original.position(), original.rotation());
}

Object* Engine::instantiate(const Object& original, const glm::dvec3& position,
                            const glm::dquat& rotation) {
    Scene* scene = current_ ? current_.get() : persistent_.get();
    Remap remap;
    std::vector<std::pair<const Object*, Object*>> pairs;
    // copy the tree: objects and their components, fields after every object exists
    std::function<Object*(const Object&, Object*)> copyTree = [&](const Object& src,
                                                                  Object* parent) {
        Object& dst = scene->create(parent ? src.name() : scene->copyName(src.name()), parent);
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        dst.local_ = src.local_;
        remap[&src] = &dst;
        pairs.emplace_back(&src, &dst);
        for (auto& c : src.components_) {
            if (c->destroyed_)
                continue;
            auto copy = c->type_->create();
            copy->object_ = &dst;
            copy->type_ = c->type_;
            copy->enabled_ = c->enabled_;
            dst.components_.push_back(std::move(copy));
        }
        for (Object* child : src.children_)
            copyTree(*child, &dst);
        return &dst;
    };
    Object* root = copyTree(original, nullptr);
    root->setPosition(position);
    root->setRotation(rotation);
    std::vector<Component*> made;
    for (auto& [src, dst] : pairs) {
        size_t k = 0;
        for (auto& c : src->components_) {
            if (c->destroyed_)
                continue;
            Component& d = *dst->components_[k++];
            for (auto& f : c->type_->fields)
                if (f.copy)
                    f.copy(&d, c.get(), remap);
            made.push_back(&d);
        }
        dst->attached_ = true;
    }
    root->settleShown_(true);
    bringUp_(made);
    return root;
}

void Engine::destroy(Object& o) {
    if (o.destroying_)
        return;
    // the walk reuses one list, so a destroy allocates nothing once warm
    destroyWalk_.clear();
    appendSubtree(o, destroyWalk_);
    for (Object* x : destroyWalk_)
        x->destroying_ = true;
    destroyWalk_.clear();
    destroyQueue_.push_back(&o);
}

void Engine::destroy(Object& o, double delay) {
    if (delay <= 0) {
        destroy(o);
        return;
    }
    scheduler_.destroyAt(o, time_.time + delay, time_.frame);
}

void Engine::destroy(Component& c) {
    if (c.destroyed_ || c.queuedDestroy_)
        return;
    c.queuedDestroy_ = true;
    componentDestroyQueue_.emplace_back(&c);
}

void Engine::forgetDestroyed_() {
    auto gone = [](Component* c) { return c->destroyed_; };
    std::erase_if(updaters_, gone);
    std::erase_if(lateUpdaters_, gone);
    std::erase_if(startQueue_, gone);
    for (auto& list : byType_)
        std::erase_if(list, gone);
}

// A component's last steps: disable when it was live, destroy, routines dropped.
void Engine::retire_(Component& c) {
    if (c.destroyed_)
        return;
    if (c.live_)
        componentLeftLive_(c);
    c.onDestroy();
    c.stopRoutines();
    c.destroyed_ = true;
    c.live_ = false;
}

void Engine::finishDestroys_() {
    // destroy steps may destroy more; those go in the next round of the same end of frame
    constexpr int kRounds = 64;
    int round = 0;
    for (; round < kRounds && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
         ++round) {
        destroyBatch_.swap(destroyQueue_);
        componentBatch_.swap(componentDestroyQueue_);

        doomed_.clear();
        doomedRoots_.clear();
        for (Object* root : destroyBatch_) {
            if (root->parent() && root->parent()->destroying_ &&
                std::find(destroyBatch_.begin(), destroyBatch_.end(), root->parent()) !=
                    destroyBatch_.end())
                continue; // goes with its parent
            doomedRoots_.push_back(root);
            // hide first: every live component gets its disable step, routines are dropped
            bool wasShown = root->shown_;
            root->activeSelf_ = false;
            if (wasShown)
                root->refreshShown(root->parent() ? root->parent()->shown_ : true);
            appendSubtree(*root, doomed_);
        }
        for (size_t k = 0; k < doomed_.size(); ++k) {
            Object* x = doomed_[k];
            for (size_t i = 0; i < x->components_.size(); ++i)
                retire_(*x->components_[i]);
        }
        // components a destroy step added to an object that is going leave with it
        for (Object* x : doomed_)
            for (auto& c : x->components_)
                if (!c->destroyed_) {
                    c->stopRoutines();
                    c->destroyed_ = true;
                    c->live_ = false;
                }
        for (auto& ref : componentBatch_) {
            Component* c = ref.get();
            if (c)
                retire_(*c);
        }
        forgetDestroyed_();
        for (auto& ref : componentBatch_) {
            Component* c = ref.get();
            if (!c)
                continue; // freed with its object in an earlier round
            auto& list = c->object_->components_;
            std::erase_if(list, [c](auto& p) { return p.get() == c; });
        }
        componentBatch_.clear();
        // roots of destroyed subtrees leave their scene; the scene frees the whole subtree
        for (Object* root : doomedRoots_) {
            Scene* scene = root->scene_;
            if (!scene || scene->tearingDown_)
                continue; // freed with their scene
            // both lists are the engine's, reused by every end of frame
            destroyWalk_.clear();
            appendSubtree(*root, destroyWalk_);
            freeing_.clear();
            freeing_.push_back(scene->release_(*root));
            for (size_t i = 1; i < destroyWalk_.size(); ++i)
                freeing_.push_back(scene->take_(*destroyWalk_[i]));
            destroyWalk_.clear();
            freeing_.clear(); // frees objects and components: every Ref to them now reads empty
        }
        destroyBatch_.clear();
    }
    if (round == kRounds && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()))
        log("destroy steps kept destroying more objects; the rest go at the end of the next frame");
}

Component* Engine::findOne(const TypeInfo& type, bool shownOnly) const {
    if (type.index >= byType_.size())
        return nullptr;
    for (Component* c : byType_[type.index]) {
        if (c->destroyed_ || c->object_->destroying_)
            continue;
        if (!shownOnly || c->object_->shown_)
            return c;
    }
    return nullptr;
}

const std::vector<Component*>& Engine::all(const TypeInfo& type) const {
    static const std::vector<Component*> none;
    return type.index < byType_.size() ? byType_[type.index] : none;
}

Object* Engine::find(std::string_view nameOrPath) const {
    if (current_)
        if (Object* o = current_->find(nameOrPath))
            return o;
    return persistent_->find(nameOrPath);
}

// --- the frame ----------------------------------------------------------------------------------

int Engine::addFrameHook(std::function<void(const FrameTime&)> hook) {
    frameHooks_.push_back({nextHook_, false, std::move(hook)});
    return nextHook_++;
}

int Engine::addServiceHook(std::function<void(const FrameTime&)> hook) {
    frameHooks_.push_back({nextHook_, true, std::move(hook)});
    return nextHook_++;
}

void Engine::removeFrameHook(int id) {
    std::erase_if(frameHooks_, [id](auto& h) { return h.id == id; });
}

void Engine::runHooks_(bool suspendedFrame) {
    for (size_t i = 0; i < frameHooks_.size(); ++i)
        if (frameHooks_[i].service || !suspendedFrame)
            frameHooks_[i].fn(time_);
}

// Client results queued before this frame, oldest first; what they queue waits for the next.
void Engine::runPosted_() {
    for (size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        fn();
    }
}

// --- suspension ---------------------------------------------------------------------------------

void Engine::setSuspended(Suspension why, bool on) {
    if (on)
        suspensions_ |= bitOf_(why);
    else
        suspensions_ &= ~bitOf_(why);
}

// A frame of a suspended game: the outside services go on, their results are delivered, and
// the window still draws (the standing picture under the advert), but nothing of the game runs.
// Input fed for this frame is dropped, as a touch on a phone's advert never reaches the game
// under it; the player's held actions are let go as well, so nothing keeps firing or walking
// when the game comes back.
void Engine::runSuspendedFrame_() {
    runHooks_(true);
    runPosted_();
    const InputFrame& fed = input_.next();
    bool escape = std::any_of(fed.keysDown.begin(), fed.keysDown.end(), [](bool k) { return k; });
    if (escape || !fed.taps.empty() || !fed.pressedOps.empty() || !fed.slides.empty() ||
        fed.actions.anyAsked())
        log("the game is suspended: input dropped");
    input_.dropNext();
    if (onDraw)
        onDraw();
}

void Engine::runStarts_() {
    if (startQueue_.empty())
        return;
    startBatch_.swap(startQueue_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i];
        if (c->destroyed_)
            continue;
        c->queuedStart_ = false;
        if (c->started_)
            continue;
        if (!c->live_ || c->object_->destroying_)
            continue; // queued again when it becomes live
        c->started_ = true;
        c->start();
    }
    startBatch_.clear();
}

void Engine::runFrame(double dt) {
    if (dt < 0)
        dt = 0;
    time_.realTime += dt;
    if (suspended()) {
        // the game's clocks stand still: whatever reads a delta sees no time pass
        time_.delta = 0;
        time_.unscaledDelta = 0;
        runSuspendedFrame_();
        return;
    }
    // clocks first: a routine due at T runs in the first frame whose game time reaches T
    ++time_.frame;
    time_.unscaledDelta = dt;
    time_.unscaledTime += dt;
    time_.delta = dt * time_.timeScale;
    time_.time += time_.delta;
    runHooks_(false);
    runPosted_();
    // Components waiting since before this frame (a scene that just switched in) start before
    // any click reaches them, so a click in a scene's first frame is not undone by its start.
    runStarts_();
    input_.beginFrame();
    followLastDevice(*this, input_.now());
    dispatchClicks(*this, input_.now());
    contacts_.step(*this);
    runStarts_();
    for (size_t i = 0, n = updaters_.size(); i < n; ++i) {
        Component* c = updaters_[i];
        if (c->live_ && c->started_)
            c->update();
    }
    scheduler_.runDue(time_.time, time_.frame);
    for (size_t i = 0, n = lateUpdaters_.size(); i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->live_ && c->started_)
            c->lateUpdate();
    }
    if (onDraw)
        onDraw();

    finishDestroys_();
    stepAsync_();
    if (pending_) {
        PendingSwitch p = std::move(*pending_);
        pending_.reset();
        try {
            auto loader = std::make_unique<SceneLoader>(p.file, p.buildIndex);
            loader->finish();
            switchTo_(std::move(loader), p.buildIndex);
        } catch (const SceneError& e) {
            log(e.what());
        }
    }
    // contacts of destroyed objects must not outlive them
    contacts_.forgetDestroyed();
}

void Codec<std::shared_ptr<AsyncLoad>>::read(std::shared_ptr<AsyncLoad>&, const Json&,
                                             const Resolver&) {
    throw ValueError("", "a scene load cannot be set");
}

Json Codec<std::shared_ptr<AsyncLoad>>::json(const std::shared_ptr<AsyncLoad>& v) {
    return v ? Json(v->target()) : Json(nullptr);
}

} // namespace garrison
