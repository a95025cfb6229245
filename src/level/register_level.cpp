#include "profile/register_game.h"

#include "level/complete_reward.h"
#include "level/enemy_damage.h"
#include "level/popup_handler.h"
#include "level/wave_controller.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"

// wave schedule, spawners, props and ambient effects
#include "level/ballons.h"
#include "level/count_down.h"
#include "level/drophealth.h"
#include "level/enemy_spawner.h"
#include "level/enemyenabling.h"
#include "level/exp.h"
#include "level/expolsion.h"
#include "level/music_player.h"
#include "level/nav_mesh_enabling.h"
#include "level/particle_effects.h"
#include "level/spawning.h"
#include "level/thunder.h"
#include "level/thunderscript.h"
#include "level/wave_timer.h"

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

    // wave schedule, spawners, props and ambient effects
    r.add<Timer_W1>("Timer_W1");
    r.add<Timer_w2>("Timer_w2");
    r.add<Timer_W3>("Timer_W3");
    r.add<Timer_W4>("Timer_W4");
    r.add<CountDown>("CountDown");
    r.add<EnemySpawner>("EnemySpawner");
    r.add<Spawning>("Spawning");
    r.add<Enemyenabling>("Enemyenabling");
    r.add<NavMeshEnabling>("NavMeshEnabling");
    r.add<drophealth>("drophealth");
    r.add<Ballons>("Ballons");
    r.add<expolsion>("expolsion");
    r.add<EXp>("EXp");
    r.add<thunderscript>("thunderscript");
    r.add<Thunder>("Thunder");
    r.add<ParticleEffects>("ParticleEffects");
    r.add<MusicPlayer>("MusicPlayer");
}

} // namespace garrison
