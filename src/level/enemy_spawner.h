#pragma once
// Creates a copy of `enemy` every `spawnTime` seconds of game time (the first one after
// `spawnTime` too) at a spawn point drawn anew each time, for as long as it lives.
#include <vector>

#include "platform/core/component.h"

namespace garrison {

class EnemySpawner : public Component {
public:
    ObjectRef enemy;
    float spawnTime = 5; // seconds: first delay and period
    std::vector<ObjectRef> spawnPoints;

    void start() override;
    static void describe(Describer<EnemySpawner>& d);

private:
    void Spawn();
};

} // namespace garrison
