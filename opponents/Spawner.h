#pragma once
// Drops copies of a template from above at random spots around itself, one per interval,
// while fewer live enemies than its cap exist.
#include "engine/object.h"
#include "engine/registry.h"

class Spawner : public engine::Component {
public:
    engine::Template ObjectSpawn;
    float timeSpawnTemp = 0.0f;
    float TimeSpawn = 20.0f;
    float ObjectCount = 0.0f;
    int Radiun = 0;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<Spawner>& t) {
        t.field("ObjectSpawn", &Spawner::ObjectSpawn)
            .field("TimeSpawn", &Spawner::TimeSpawn)
            .field("ObjectCount", &Spawner::ObjectCount)
            .field("Radiun", &Spawner::Radiun);
    }
};
