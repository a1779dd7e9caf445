/*
 * Instantiates the template once in `awake`, using this object's position and rotation, or warns
 * when none is set.
 */
#include "flow/Start1.h"

#include "engine/log.h"
#include "engine/transform.h"

void Start1::awake() {
    if (!Envirement.valid()) {
        engine::log::warn_once(*this, "no Envirement template set");
        return;
    }
    engine::instantiate(Envirement, transform().position(), transform().rotation());
}

BRAWL_COMPONENT(Start1)
