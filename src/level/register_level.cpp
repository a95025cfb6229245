#include "level/register_level.h"

#include "ads/ad_manager.h"
#include "level/complete_reward.h"
#include "level/enemy_damage.h"
#include "level/popup_handler.h"
#include "level/wave_controller.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "profile/keys.h"
#include "profile/saving.h"

// wave schedule, spawners, props and ambient effects
#include "level/balloons.h"
#include "level/count_down.h"
#include "level/enemy_enabling.h"
#include "level/enemy_spawner.h"
#include "level/explosion.h"
#include "level/explosion_effect.h"
#include "level/health_drop.h"
#include "level/lightning.h"
#include "level/music_player.h"
#include "level/nav_mesh_enabling.h"
#include "level/particle_effects.h"
#include "level/spawning.h"
#include "level/thunder.h"
#include "level/wave_timer.h"

namespace garrison {

namespace {
// Where the character kit reaches the level: the player's death, a health pack asked for, hits
// on the game's own enemies, the kit enemies' kills and their removed bodies.
void connectKit() {
    PlayerVitals::onDeath = [] {
        if (WaveController* w = WaveController::Instance())
            w->showGameOverPopUp(4);
    };
    // the same rule as the heads-up display's health-pack control
    PlayerVitals::onUseHealthPack = [](PlayerVitals&) {
        if (WaveController* w = WaveController::Instance())
            w->healPlayer();
    };
    RackWeapon::onEnemyHit = [](Object& target, float damage) {
        EnemyDamage* enemy = target.get<EnemyDamage>();
        if (!enemy)
            return false;
        enemy->ApplyDamage(damage);
        return true;
    };
    // A store the profile refuses costs the stored value only: the enemy is dead and counts in
    // the level either way.
    KitEnemy::onKill = [](KitEnemy& enemy) {
        CompleteReward::kills += 1;
        WaveController* w = WaveController::Instance();
        saveFor("a kill's count", w ? w->NotSaved : ObjectRef(),
                [&] { keys::kills.set(engine().profile(), enemy.killCount); });
        if (w)
            w->enemyKilled();
    };
    KitEnemy::onBodyRemoved = [](KitEnemy&) {
        ProfileStore& p = engine().profile();
        WaveController* w = WaveController::Instance();
        saveFor("a kill's coin", w ? w->NotSaved : ObjectRef(),
                [&] { keys::coins.set(p, keys::coins.get(p) + 1); });
    };
}

// Where the ad manager reaches the level: finished ammunition and health videos.
void connectAds() {
    AdManager::onAmmoReward = rewardHook(&WaveController::addAmmos);
    AdManager::onHealthReward = rewardHook(&WaveController::watchAdhealth);
}
} // namespace

void registerLevelArea(Registry& r) {
    // level controller, outcomes and reward
    r.add<WaveController>("WaveController");
    r.add<PopUpHandler>("PopUpHandler");
    r.add<CompleteReward>("CompleteReward");
    r.add<EnemyDamage>("EnemyDamage");
    connectKit();
    connectAds();

    // wave schedule, spawners, props and ambient effects; the quoted names are the scene files'
    // own and never change
    r.add<Timer_W1>("Timer_W1");
    r.add<Timer_w2>("Timer_w2");
    r.add<Timer_W3>("Timer_W3");
    r.add<Timer_W4>("Timer_W4");
    r.add<CountDown>("CountDown");
    r.add<EnemySpawner>("EnemySpawner");
    r.add<Spawning>("Spawning");
    r.add<EnemyEnabling>("Enemyenabling");
    r.add<NavMeshEnabling>("NavMeshEnabling");
    r.add<HealthDrop>("drophealth");
    r.add<Balloons>("Ballons");
    r.add<Explosion>("expolsion");
    r.add<ExplosionEffect>("EXp");
    r.add<Lightning>("thunderscript");
    r.add<Thunder>("Thunder");
    r.add<ParticleEffects>("ParticleEffects");
    r.add<MusicPlayer>("MusicPlayer");
}

} // namespace garrison
