#include "profile/register_game.h"

#include "level/complete_reward.h"
#include "level/enemy_damage.h"
#include "level/popup_handler.h"
#include "level/wave_controller.h"
#include "platform/core/engine.h"
#include "platform/profile/profile_store.h"

namespace garrison {

namespace {
// Where the character kit reaches the level: the player's death, hits on the game's own
// enemies, the kit enemies' kills and their removed bodies.
void connectKit() {
    PlayerVitals::onDeath = [] {
        if (WaveController* w = WaveController::Instance()) w->showGameOverPopUp(4);
    };
    RackWeapon::onEnemyHit = [](Object& target, float damage) {
        EnemyDamage* enemy = target.get<EnemyDamage>();
        if (!enemy) return false;
        enemy->ApplyDamage(damage);
        return true;
    };
    KitEnemy::onKill = [](KitEnemy& enemy) {
        CompleteReward::kills += 1;
        engine().profile().setInt("KILLS", enemy.killCount);
        if (WaveController* w = WaveController::Instance()) w->enemyKilled();
    };
    KitEnemy::onBodyRemoved = [](KitEnemy&) {
        ProfileStore& p = engine().profile();
        p.setInt("coins", p.getInt("coins") + 1);
    };
}
} // namespace

void registerLevelArea(Registry& r) {
    // level controller, outcomes and reward
    r.add<WaveController>("WaveController");
    r.add<PopUpHandler>("PopUpHandler");
    r.add<CompleteReward>("CompleteReward");
    r.add<EnemyDamage>("EnemyDamage");
    connectKit();
}

} // namespace garrison
