/*
 * Registers the component and, during static initialisation, its phase reset.
 */
#include "world/MovementToX.h"

[[maybe_unused]] static const bool reset_phase = MovementToX::register_phase_reset();
BRAWL_COMPONENT(MovementToX)
