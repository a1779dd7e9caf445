/*
 * Registers the component and, during static initialisation, its own phase reset.
 */
#include "world/MovementToX3.h"

[[maybe_unused]] static const bool reset_phase = MovementToX3::register_phase_reset();
BRAWL_COMPONENT(MovementToX3)
