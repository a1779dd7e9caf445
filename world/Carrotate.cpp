/*
 * Adds one fixed turn per update and keeps no angle itself.
 */
#include "world/Carrotate.h"

void Carrotate::update() { transform().rotate(glm::vec3(0, speed, 0), engine::Space::Self); }

BRAWL_COMPONENT(Carrotate)
