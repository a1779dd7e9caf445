/*
 * Registers the component and, during static initialisation, its own phase reset.
 */
#include "world/MovementToZ2.h"

[[maybe_unused]] static const bool reset_phase = MovementToZ2::register_phase_reset();
BRAWL_COMPONENT(MovementToZ2)
