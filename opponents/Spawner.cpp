/*
 * Tops up a population: while fewer objects tagged "Enemy" exist than ObjectCount, it drops one
 * copy per interval. The count covers all objects with that tag, not just this spawner's copies.
 */
#include "opponents/Spawner.h"

#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"

void Spawner::start() {
    // The spawner's marker is not seen in play.
    if (auto* marker = game_object().get_component<engine::Renderer>()) marker->set_enabled(false);
}

void Spawner::update() {
    if (!ObjectSpawn.valid()) return;
    const auto live = static_cast<float>(engine::find_all_with_tag("Enemy").size());
    if (ObjectCount <= live) return;
    const double now = engine::time::game_time();
    // timeSpawnTemp starts at 0, so with the default interval the first copy waits until game time
    // reaches 20 seconds.
    if (now < static_cast<double>(timeSpawnTemp) + TimeSpawn) return;
    const int rx = engine::random::range(-Radiun, Radiun);
    const int rz = engine::random::range(-Radiun, Radiun);
    const glm::vec3 at = transform().position() + glm::vec3(rx, 20, rz);
    if (engine::GameObject* copy = engine::instantiate(ObjectSpawn, at, glm::quat(1, 0, 0, 0))) {
        const int s = engine::random::range(5, 20);
        copy->transform().set_local_scale(glm::vec3(static_cast<float>(s)));
    }
    // Stamped even when no copy was made, so a failed drop also waits a full interval.
    timeSpawnTemp = static_cast<float>(now);
}

BRAWL_COMPONENT(Spawner)
