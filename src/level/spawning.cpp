#include "level/spawning.h"

#include <string>

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

void Spawning::start() {
    engine().log("Waitspawnner");
    if (enemy.size() < 2)
        logProblem(*this,
                   "enemy holds " + std::to_string(enemy.size()) +
                       " templates but draws from 2; a draw of a missing one spawns nothing");
    startRoutine(Waitspawnner());
}

Routine Spawning::Waitspawnner() {
    co_await wait(1.0);
    engine().log("spawing");
    // `stop` is looked at only after a wait, so the enemy spawned just before it was set is
    // the last one
    while (!stop) {
        // always 0 or 1, whatever the list holds; the draw is made even when it cannot be
        // served, so a seeded session draws the same numbers with or without a full list
        drawnEnemy = engine().random().range(0, 2);
        Object* original = listEntry(*this, enemy, static_cast<size_t>(drawnEnemy), "enemy");
        Object* point = spawnPoint.get();
        if (!point)
            logProblem(*this, "spwnpoint is empty; nothing spawned");
        if (original && point) {
            engine().instantiate(*original, point->position(), point->rotation());
            engine().log("spawing");
        }
        co_await wait(spawnWait);
    }
}

void Spawning::describe(Describer<Spawning>& d) {
    d.field("enemy", &Spawning::enemy)
        .field("spawnwait", &Spawning::spawnWait)
        .field("stop", &Spawning::stop)
        .field("spwnpoint", &Spawning::spawnPoint)
        .hidden("rndomenemy", &Spawning::drawnEnemy);
}

} // namespace garrison
