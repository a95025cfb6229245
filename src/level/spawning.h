#pragma once
// A spawning loop at one point: after a second, a copy of enemy[0] or enemy[1] (drawn each
// time) every `spawnWait` seconds until `stop` is seen set after a wait.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace garrison {

class Spawning : public Component {
public:
    std::vector<ObjectRef> enemy; // only entries 0 and 1 are drawn
    float spawnWait = 0;          // seconds after each spawn
    bool stop = false;
    ObjectRef spawnPoint;

    void start() override;
    static void describe(Describer<Spawning>& d);

private:
    int drawnEnemy = 0; // the template index drawn last
    Routine Waitspawnner();
};

} // namespace garrison
