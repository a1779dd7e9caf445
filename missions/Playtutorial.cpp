/*
 * Schedules both steps once at start: the animation trigger after 4 s, the attachment 2.6 s later.
 * Neither step checks whether the other one worked.
 */
#include "missions/Playtutorial.h"

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/transform.h"

void Playtutorial::start() {
    invoke("readytopick", 4.0f);
    invoke("makechild", 6.6f);
}

void Playtutorial::readytopick() {
    auto* anim = player1 ? player1->get_component<engine::Animator>() : nullptr;
    if (anim) anim->set_trigger("playanim");
    else engine::log::warn_once("Playtutorial: player1 has no animation controller");
}

// The attached character takes the receiver's local pose as its world pose, as the
// demonstration was authored.
void Playtutorial::makechild() {
    if (!player || !player1) {
        engine::log::warn_once("Playtutorial: player or player1 is not set");
        return;
    }
    auto& receiver = player->transform();
    auto& attached = player1->transform();
    attached.set_parent(&receiver);
    // The pose is written after the parent is set, so it is what stays, whatever set_parent does
    // to it.
    attached.set_position(receiver.local_position());
    attached.set_rotation(receiver.local_rotation());
}

BRAWL_COMPONENT(Playtutorial)
