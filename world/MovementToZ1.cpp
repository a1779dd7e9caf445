/*
 * Registers the component and, during static initialisation, its own phase reset.
 */
#include "world/MovementToZ1.h"

[[maybe_unused]] static const bool reset_phase = MovementToZ1::register_phase_reset();
BRAWL_COMPONENT(MovementToZ1)
