/*
 * Repeats Spawn() on a timer. Each call draws one point and copies `enemy` there, with the point's
 * position and rotation.
 */
#include "level/enemy_spawner.h"

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/engine/engine.h"

namespace garrison {

// The test is written as "not above 0" so that a NaN period is refused as well.
void EnemySpawner::start() {
    // a period of 0 or less would spawn without end within one moment: refuse it
    if (!(spawnTime > 0)) {
        logProblem(*this, "spawnTime is " + formatNumber(spawnTime) +
                              " seconds but must be above 0; nothing will spawn");
        return;
    }
    invokeRepeating("Spawn", spawnTime, spawnTime);
}

void EnemySpawner::Spawn() {
    if (spawnPoints.empty()) {
        logProblem(*this, "spawnPoints is empty; nothing spawned");
        return;
    }
    // The upper bound is one past the last index: three points give range(0, 3) for entries 0 to
    // 2. An empty entry drawn here skips this spawn without a second draw.
    int i = engine().random().range(0, static_cast<int>(spawnPoints.size()));
    Object* point = listEntry(*this, spawnPoints, static_cast<size_t>(i), "spawnPoints");
    Object* original = enemy.get();
    if (!original)
        logProblem(*this, "enemy is empty; nothing spawned");
    // Checked only after both lookups, so one call can report both problems.
    if (!point || !original)
        return;
    engine().instantiate(*original, point->position(), point->rotation());
}

void EnemySpawner::describe(Describer<EnemySpawner>& d) {
    d.field("enemy", &EnemySpawner::enemy)
        .field("spawnTime", &EnemySpawner::spawnTime)
        .field("spawnPoints", &EnemySpawner::spawnPoints)
        .op("Spawn", &EnemySpawner::Spawn);
}

} // namespace garrison
