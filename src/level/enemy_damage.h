#pragma once
// The game's own simple enemy: it takes the kit weapon's hits and, when its hit points run out,
// counts a kill, leaves a dead body where it stood and is removed.
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace garrison {

class EnemyDamage : public Component {
public:
    float hitpoints = 100;
    ObjectRef deadbody;         // template of the body left behind
    ObjectRef hiddenOnDeath;    // deactivated when the enemy dies
    Ref<AudioSource> hurtSound; // a hit it lives through; its body carries the death cry

    void ApplyDamage(float damage);
    bool dead() const { return dead_; }
    static void describe(Describer<EnemyDamage>& d);

private:
    bool dead_ = false;
};

} // namespace garrison
