/*
 * Scales the turn by frame time; a negative RotationSpeed reverses it.
 */
#include "world/rotation.h"

#include "engine/time.h"

void rotation::update() { transform().rotate(glm::vec3(0, 0, RotationSpeed * engine::time::delta()), engine::Space::Self); }

BRAWL_COMPONENT(rotation)
