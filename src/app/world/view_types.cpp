/*
 * Builds a table, indexed by Kind, of the registry's entries for the component types, which
 * WorldScene keeps and rebuilds when it meets a different registry.
 */
#include "app/world/view_types.h"

#include "level/enemy_damage.h"
#include "level/explosion.h"
#include "menu/garage_orbit_view.h"
#include "menu/gun_rotation_menu.h"
#include "platform/fx/fx.h"
#include "platform/fx/model.h"
#include "platform/kit/kit.h"
#include "platform/physics/collider.h"

namespace garrison {

ViewTypes ViewTypes::find() {
    ViewTypes t;
    t.of[kModel] = typeInfoOf<Model>();
    t.of[kPlayer] = typeInfoOf<PlayerVitals>();
    t.of[kOrbitView] = typeInfoOf<GarageOrbitView>();
    t.of[kKitEnemy] = typeInfoOf<KitEnemy>();
    // WorldScene static_casts the component found through this entry to EnemyDamage, so the type
    // here and the casts there must change together.
    t.of[kGameEnemy] = typeInfoOf<EnemyDamage>();
    t.of[kGunModel] = typeInfoOf<GunRotationMenu>();
    t.of[kCollider] = typeInfoOf<Collider>();
    t.of[kLight] = typeInfoOf<Light>();
    t.of[kParticles] = typeInfoOf<ParticleSystem>();
    t.of[kExplosion] = typeInfoOf<Explosion>();
    t.of[kRack] = typeInfoOf<WeaponRack>();
    return t;
}

} // namespace garrison
