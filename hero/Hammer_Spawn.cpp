#include "hero/Hammer_Spawn.h"

#include "engine/log.h"

void Hammer_Spawn::on_disable() {
    // Still enabled and active while going off: the object is being destroyed (or its scene
    // unloaded), not switched off, and a copy would outlive its scene.
    if (is_active_and_enabled()) return;
    if (!template_.valid()) {
        engine::log::warn_once(*this, "template is not set");
        return;
    }
    engine::instantiate(template_, transform().position(), transform().rotation());
}

BRAWL_COMPONENT(Hammer_Spawn)
