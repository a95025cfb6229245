#pragma once
// Reads the runtime's state into a RenderFrame: the camera, every shown object's model in its
// pose, the lights, the particles and the weapon in hand. It holds no game rule: what it keeps
// from frame to frame (when an enemy was last hit, when a system started playing) is only what
// it needs to animate what the runtime already decided.
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/world/first_person.h"
#include "app/world/model_library.h"
#include "app/world/render_frame.h"
#include "app/world/view_types.h"
#include "platform/core/ref.h"

namespace garrison {

class Engine;
class Object;
class Component;
struct TypeInfo;

class WorldScene {
public:
    explicit WorldScene(ModelLibrary& models);

    // Fills `frame` for a picture of width x height pixels.
    void collect(Engine& engine, int width, int height, RenderFrame& frame);

    bool throughPlayer() const { return throughPlayer_; }
    const Object* viewer() const { return viewer_; }
    const Camera& camera() const { return camera_; }
    FirstPerson& firstPerson() { return firstPerson_; }

private:
    using Kind = ViewTypes::Kind;
    using enum ViewTypes::Kind;
    // What the window remembers of one object between frames, to animate it.
    struct Track {
        ObjectRef object;
        glm::dvec3 lastPosition{0.0};
        float lastHitPoints = 0;
        double seen = 0;      // game time first drawn
        double hitAt = -1e9;  // game time its hit points last fell
        double deathAt = -1;  // game time it died, or -1
        double moveAt = -1e9; // game time it last moved
        uint64_t frame = 0;   // last frame it was drawn
    };

    void findKinds_(Engine& engine);
    void placeCamera_(Engine& engine, int width, int height);
    void visit_(Engine& engine, Object& o, RenderFrame& frame);
    void standIn_(Object& o, const glm::mat4& world, RenderFrame& frame);
    void enemyPose_(Engine& engine, Object& o, const ModelAsset& m, Pose& pose, float& glow);
    void particles_(Engine& engine, Object& o, Component& system, RenderFrame& frame);
    Track& track_(Object& o, double now);
    bool modelBelow_(const Object& o) const; // a child, or a child's child, has a Model
    bool inView_(const ModelAsset& m, const glm::mat4& world) const;
    void prune_(uint64_t frame);
    // What a blast leaves after its objects have gone: a column of smoke, debris falling back,
    // a few embers. `since` is the game time since it went off.
    void blastAftermath_(const glm::vec3& at, float since, uint32_t seed, RenderFrame& frame);
    const std::string& modelFile_(Component& model);

    ModelLibrary& models_;
    // the stand-ins, made once (ModelLibrary::builtIn)
    const ModelAsset* box_ = nullptr;
    const ModelAsset* figure_ = nullptr;
    const ModelAsset* gun_ = nullptr;
    const ModelAsset* ground_ = nullptr;
    FirstPerson firstPerson_;
    ViewTypes kinds_;
    const void* registryKey_ = nullptr;
    std::unordered_map<const Object*, Track> tracks_;
    std::unordered_map<const Object*, double> systemsStarted_;
    struct Blast {
        glm::vec3 at{0.0f};
        double start = 0; // game time it went off
        ObjectRef object;
        // another object of its scene: gone when the scene is, and the blast's smoke with it
        ObjectRef scene;
        bool inScene = false;
    };
    std::vector<Blast> blasts_;
    Camera camera_;
    glm::vec4 planes_[6] = {};
    glm::vec3 shadowCentre_{0.0f};
    float shadowRadius_ = 0;
    const Object* viewer_ = nullptr;
    bool throughPlayer_ = false;
    bool anyModel_ = false;
    bool modelsInScene_ = false;
    std::string fieldText_, error_; // reused
    Engine* engine_ = nullptr;
};

} // namespace garrison
