#pragma once
// Lights (on while the component is enabled) and particle systems.
#include "platform/core/component.h"

namespace garrison {

class Light : public Component {
public:
    float intensity = 1;
    // metres it reaches from its object; 0 lights the whole scene at once (the lightning)
    float range = 0;
    bool on() const { return isActiveAndEnabled(); }
    static void describe(Describer<Light>& d);
};

class ParticleSystem : public Component {
public:
    // What the particles show; the window draws each look its own way.
    enum class Look { smoke, embers, dust, sparks, fireball, rain };
    Look look = Look::smoke;
    float radius = 1;   // metres round the object that the particles start from
    float duration = 5; // seconds of game time per run
    bool loop = true;
    bool playOnStart = false;

    // Plays this system and, when asked, the systems on the objects it contains.
    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    bool isPlaying() const { return playing_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void describe(Describer<ParticleSystem>& d);

private:
    void playAll_();
    void stopAll_();
    bool playing_ = false;
    double time_ = 0;
};

GARRISON_ENUM(ParticleSystem::Look, {"smoke", 0}, {"embers", 1}, {"dust", 2}, {"sparks", 3},
              {"fireball", 4}, {"rain", 5});

} // namespace garrison
