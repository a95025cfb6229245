#include "level/enemy_damage.h"

#include "level/complete_reward.h"
#include "level/wave_controller.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"

namespace garrison {

void EnemyDamage::describe(Describer<EnemyDamage>& d) {
    d.field("hitpoints", &EnemyDamage::hitpoints)
        .field("deadbody", &EnemyDamage::deadbody)
        .field("BallonsDestroy", &EnemyDamage::hiddenOnDeath)
        .field("hurtSound", &EnemyDamage::hurtSound)
        .op("ApplyDamage", &EnemyDamage::ApplyDamage);
}

void EnemyDamage::ApplyDamage(float damage) {
    // The object goes at the end of the frame; further hits in that frame (a burst, two
    // weapons) must not count it again nor leave a second body.
    if (dead_)
        return;
    hitpoints -= damage;
    if (hitpoints > 0) {
        playSoundAt(hurtSound, object().position());
        return;
    }
    dead_ = true;
    CompleteReward::kills += 1;
    Engine& e = engine();
    Object& self = object();
    if (Object* body = deadbody.get()) {
        Object* copy = e.instantiate(*body, self.position(), self.rotation());
        copy->setActive(true);
    } else {
        e.log("EnemyDamage on " + self.name() + ": no deadbody to leave");
    }
    e.destroy(self);
    if (Object* b = hiddenOnDeath.get())
        b->setActive(false);
    if (WaveController* w = WaveController::Instance())
        w->enemyKilled();
}

} // namespace garrison
