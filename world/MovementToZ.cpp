/*
 * Registers the component and, during static initialisation, its phase reset.
 */
#include "world/MovementToZ.h"

[[maybe_unused]] static const bool reset_phase = MovementToZ::register_phase_reset();
BRAWL_COMPONENT(MovementToZ)
