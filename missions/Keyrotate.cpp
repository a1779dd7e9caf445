/*
 * Turns the object about its own Y axis, scaled by frame time.
 */
#include "missions/Keyrotate.h"

#include "engine/time.h"
#include "engine/transform.h"

void Keyrotate::update() { transform().rotate({0.0f, RotationSpeed * engine::time::delta(), 0.0f}, engine::Space::Self); }

BRAWL_COMPONENT(Keyrotate)
