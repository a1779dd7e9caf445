/*
 * Scales each turn by frame time: 0.02 s gives 1.8 degrees.
 */
#include "world/ObjectRotaion.h"

#include "engine/time.h"

void ObjectRotaion::update() {
    transform().rotate(glm::vec3(0, degrees_per_second * engine::time::delta(), 0), engine::Space::Self);
}

BRAWL_COMPONENT(ObjectRotaion)
