/*
 * Switches the effect object on when triggered; an unset effect is ignored.
 */
#include "kits/EffectTrigger.h"

void EffectTrigger::Trigger() {
    if (effect) effect->set_active(true);
}

BRAWL_COMPONENT(EffectTrigger)
