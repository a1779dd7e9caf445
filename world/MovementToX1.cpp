/*
 * Registers the component and, during static initialisation, its own phase reset.
 */
#include "world/MovementToX1.h"

[[maybe_unused]] static const bool reset_phase = MovementToX1::register_phase_reset();
BRAWL_COMPONENT(MovementToX1)
