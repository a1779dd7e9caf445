/*
 * Holds only the component's registration; the type itself is plain data.
 */
#include "hero/damageGiver.h"

BRAWL_COMPONENT(damageGiver)
