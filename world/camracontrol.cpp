/*
 * When a collider tagged Player enters, overwrites the far clip of the camera on the Camra object.
 */
#include "world/camracontrol.h"

#include "engine/log.h"
#include "engine/render.h"

void camracontrol::on_trigger_enter(engine::Collider& other) {
    // Camra is tested first because the code below dereferences it.
    if (!Camra || !other.game_object().compare_tag("Player")) return;
    auto* camera = Camra->get_component<engine::Camera>();
    if (!camera) {
        engine::log::warn_once(*this, "Camra " + Camra->path() + " has no Camera");
        return;
    }
    // With both set, the far distance wins.
    if (inner) camera->far_clip = inner_far_clip;
    if (outer) camera->far_clip = outer_far_clip;
}

BRAWL_COMPONENT(camracontrol)
